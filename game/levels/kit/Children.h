#pragma once
// A level's nodes as one table: each row names nodes of the level's scene file (paths below its
// root) and the member of the level that keeps them. The one table feeds both the level's asset
// declaration (every path it needs) and its look-ups (each member filled; a missing node is
// logged with the screen's and the file's names and leaves the member null).
//
// A row's path is its prefix, then a number 1 .. count or one of its names, then its suffix:
//   child<&L::bag>("bag")                        one node
//   child<&L::plates>("plate", 3, "/foam")       "plate1/foam" .. "plate3/foam", into an array
//   child<&L::items>("char2/bone/", kItemNames)  "char2/bone/" + each name, into an array
//   checked<L>("bar/bar1")                       looked up for its log line only
//   declared<L>("moreGames")                     declared, looked up elsewhere (the frame's)
// The member's type says how a node is taken: engine::Node*, engine::Sprite* (it must be a
// sprite) or engine::ParticleSystem* (it must be one, and it is stopped), or an array of them.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "game/base/SceneFileParts.h"
#include "game/frame/GameplayFrame.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

namespace kit {

template <class Level>
struct Child {
    enum class Use : unsigned char { Keep, Check, Declare };
    const char* prefix;
    int count = 0;  // > 0: numbered 1 .. count
    std::span<const char* const> names = {};
    const char* suffix = "";
    Use use = Use::Keep;
    // Looks up node `path` and keeps it as the row's i-th.
    void (*keep)(Level& level, engine::Node* root, const std::string& path, int i) = nullptr;

    constexpr int size() const {
        return count > 0 ? count : names.empty() ? 1 : static_cast<int>(names.size());
    }
    std::string path(int i) const {
        std::string p(prefix);
        if (count > 0)
            p += std::to_string(i + 1);
        else if (!names.empty())
            p += names[static_cast<size_t>(i)];
        return p += suffix;
    }
};

namespace children_detail {

template <class M>
struct MemberOf;
template <class T, class L>
struct MemberOf<T L::*> {
    using Level = L;
    using Type = T;
};
template <auto Member>
using LevelOf = typename MemberOf<decltype(Member)>::Level;
template <auto Member>
using TypeOf = typename MemberOf<decltype(Member)>::Type;

// How many nodes the member holds: one for a pointer, its length for an array.
template <class T>
constexpr size_t capacity() {
    if constexpr (std::is_pointer_v<T>)
        return 1;
    else if constexpr (std::is_array_v<T>)
        return std::extent_v<T>;
    else
        return std::tuple_size_v<T>;
}

template <auto Member>
void keep(LevelOf<Member>& level, engine::Node* root, const std::string& path, int i) {
    auto& slot = [&]() -> auto& {
        if constexpr (std::is_pointer_v<TypeOf<Member>>)
            return level.*Member;
        else
            return (level.*Member)[static_cast<size_t>(i)];
    }
    ();
    using Pointer = std::remove_reference_t<decltype(slot)>;
    const FrameTable& table = level.frameTable();
    if constexpr (std::is_same_v<Pointer, engine::Sprite*>)
        slot = screens::spriteOf(root, path, table.layerName, table.sceneFile);
    else if constexpr (std::is_same_v<Pointer, engine::ParticleSystem*>)
        slot = screens::stoppedParticleOf(root, path, table.layerName, table.sceneFile);
    else
        slot = screens::childOf(root, path, table.layerName, table.sceneFile);
}

// A row whose member cannot hold all its nodes does not compile.
template <auto Member>
constexpr Child<LevelOf<Member>> row(Child<LevelOf<Member>> child) {
    if (static_cast<size_t>(child.size()) > capacity<TypeOf<Member>>())
        throw "a row names more nodes than its member holds";
    child.keep = &keep<Member>;
    return child;
}

}  // namespace children_detail

template <auto Member>
constexpr auto child(const char* path) {
    return children_detail::row<Member>({.prefix = path});
}
template <auto Member>
constexpr auto child(const char* prefix, int count, const char* suffix = "") {
    return children_detail::row<Member>({.prefix = prefix, .count = count, .suffix = suffix});
}
template <auto Member>
constexpr auto child(const char* prefix, std::span<const char* const> names) {
    return children_detail::row<Member>({.prefix = prefix, .names = names});
}
template <class Level>
constexpr Child<Level> checked(const char* path) {
    return {.prefix = path, .use = Child<Level>::Use::Check};
}
template <class Level>
constexpr Child<Level> declared(const char* path) {
    return {.prefix = path, .use = Child<Level>::Use::Declare};
}

// The table's paths, in its order: what a level declares of its scene file's children.
template <class Level>
void declare(std::span<const Child<Level>> rows, std::vector<std::string>& children) {
    for (const Child<Level>& row : rows)
        for (int i = 0; i < row.size(); ++i) children.push_back(row.path(i));
}

// The paths of the table's row that fills `Member`, in its order (empty when no row does): what
// the level hands its kit rows, named once, for the touch targets it declares.
template <auto Member>
std::vector<std::string> pathsOf(std::span<const Child<children_detail::LevelOf<Member>>> rows) {
    std::vector<std::string> paths;
    for (const auto& row : rows)
        if (row.keep == &children_detail::keep<Member>)
            for (int i = 0; i < row.size(); ++i) paths.push_back(row.path(i));
    return paths;
}

// The path of the table's one-node row that fills `Member` ("" when no row does).
template <auto Member>
std::string pathOf(std::span<const Child<children_detail::LevelOf<Member>>> rows) {
    const std::vector<std::string> paths = pathsOf<Member>(rows);
    return paths.empty() ? std::string() : paths.front();
}

// Fills the table's members from the nodes below `root` (the level's scene file).
template <class Level>
void lookUp(Level& level, engine::Node* root, std::span<const Child<Level>> rows) {
    const FrameTable& table = level.frameTable();
    for (const Child<Level>& row : rows)
        for (int i = 0; i < row.size(); ++i) {
            if (row.keep)
                row.keep(level, root, row.path(i), i);
            else if (row.use == Child<Level>::Use::Check)
                screens::childOf(root, row.path(i), table.layerName, table.sceneFile);
        }
}

}  // namespace kit
