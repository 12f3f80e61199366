#pragma once
// Scene files: a node tree and an optional timeline, stored as JSON under the names the game
// uses ("level1.csb", "promotion/loadingSc.csb").
//
//   { "format": 1,
//     "root": { "name": "root", "size": [960, 640], "children": [ ... ] },
//     "timeline": { "fps": 60, "duration": 400,
//                   "animations": [ { "name": "ani", "from": 0, "to": 100 } ],
//                   "tracks": [ { "node": "bg/item1", "property": "scale",
//                                 "keys": [ [0, [1, 1]], [50, 1.1, "sineInOut"], [100, 1] ] } ] } }
//
// Node fields, all optional: type ("node", "sprite", "label", "particle", "file"; default
// "node"), name, tag, position [x, y], anchor [x, y], size [w, h], scale (number or [x, y]),
// rotation (degrees), opacity (0-255), visible, z, color [r, g, b], children, and by type:
// sprite "picture"; label "text", "font", "fontSize"; particle "file" (a .plist); file "file"
// (another scene file). The anchor defaults to the node type's own (a sprite's centre, a plain
// node's bottom left). Sprites and labels take their size from their picture or text, so
// "size" applies to the other types only.
//
// A "file" node is an instance of another scene file: that file's root children become the
// node's children, and its root size is the node's size unless the node sets one (the instance
// node itself is placed by its own fields). Included files are found through the search paths,
// like every asset. The included timeline does not run by itself; the game loads it with
// loadTimeline and runs it on the instance node, where its tracks resolve as in its own file.
//
// Track keys are [frame, value] or [frame, value, "easeName"]; the ease shapes the segment
// that starts at that key. Values: position [x, y]; scale a number or [x, y]; rotation and
// opacity numbers; visible a bool; picture a name. "duration" defaults to the last frame any
// key or animation mentions.
//
// Errors never crash and always log the file:
// - unreadable file, malformed or truncated JSON (with the parser's byte position), a bad
//   "format", or any bad value in the node tree: loadNode yields null; the whole tree is
//   refused so the game never runs on a half-built screen.
// - a bad "timeline" object itself or a bad fps/duration: loadTimeline yields null.
// - a bad track or animation: logged with its JSON pointer and skipped; the rest works.
// - an included file that is missing or broken: logged, the instance node stays empty.
// - an include cycle (a.csb -> b.csb -> a.csb), a tree nested deeper than 100 nodes or larger
//   than 50,000, counting included files: logged with the file loaded, loadNode yields null.
// - any value nested deeper than 256 levels, a file larger than maxFileBytes(), or one whose
//   parse runs out of memory: the whole file is refused, like malformed JSON.
// Wrong-shape values are reported with the JSON pointer path of the value
// ("/root/children/2/position").
//
// Parsed files are cached by resolved path: a file is parsed once, and each load builds fresh
// nodes from the parsed form. Parsing takes time linear in the file's size (the nesting limit
// is counted as the parser goes, never by looking back over siblings). Main thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class Timeline;

class SceneFile {
public:
    // A new tree (autoreleased), or null with a log line.
    static Node* loadNode(const std::string& file);
    // A new, idle timeline (autoreleased), or null when the file has none or it is bad.
    static Timeline* loadTimeline(const std::string& file);
    // Forgets every parsed file (the next load reads and parses again).
    static void clearCache();
    static size_t cachedFileCount();
    static std::vector<std::string> cachedFilePaths();
    // The last load's error message, "" when it succeeded.
    static const std::string& lastError();

    // Files larger than this are refused before they are read. The largest real screen is
    // some 30 KB; the deployment may set another cap (Deployment's maxSceneFileBytes).
    static constexpr size_t kDefaultMaxFileBytes = size_t{4} << 20;
    static void setMaxFileBytes(size_t bytes);
    static size_t maxFileBytes();
};

// The node at `path` below `root`: names joined by '/', each a direct child of the previous
// node; "" is the root itself. Tracks resolve their nodes this way, and asset declarations
// name children with the same paths. Null when a segment matches nothing.
Node* findNodeByPath(Node* root, std::string_view path);

}  // namespace engine
