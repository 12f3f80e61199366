/*
 * Gathers what happens to each line of a script run and turns it into one self-contained HTML
 * page. The constructor makes the folder, then `begin` or `parseFailed` fills `_lines`, which the
 * other methods share. During a run, `lineStarts`, `lineEnds` and the picture methods fill in the
 * line at a given index, so `begin` has to come before them. `write` finally has `page` compute
 * the totals and group the lines into sections, with `lineHtml` rendering each line. Script text,
 * messages and names pass through `escape` on their way into the markup.
 */
#include "game/headless/ScriptReport.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace headless {

namespace {

// Joined directly between `_dir` and a file name, so the trailing slash has to stay.
constexpr const char* kPictures = "pictures/";

// Serves both element text and quoted attribute values, which is why the two quote characters are
// replaced as well. Each input character is looked at once, so the '&' of an inserted "&lt;" is
// not escaped again: `a<"b"` becomes `a&lt;&quot;b&quot;`.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A name that needs no quoting in a file name or a link: letters, digits, '.', '-', '_'.
std::string tame(const std::string& name) {
    std::string out;
    for (char c : name) {
        // The test works on single bytes with explicit ASCII ranges, so the locale has no say. A
        // character that takes two bytes in UTF-8 turns into two underscores.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '-' || c == '_';
        out += plain ? c : '_';
    }
    // An empty name becomes "_" and a leading dot gets an underscore in front, so ".png" gives
    // "_.png". The empty test comes first because `out[0]` is only meaningful when there is a
    // character.
    return out.empty() || out[0] == '.' ? "_" + out : out;
}

std::string seconds(double s, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, s);
    return buf;
}

// The word is used three times for each picture: as the figure's class, the image's alt text and
// the start of the caption. The empty string after the switch is reached only by a value outside
// the enum.
const char* kindName(Report::PictureKind kind) {
    switch (kind) {
        case Report::PictureKind::Screenshot:
            return "screenshot";
        case Report::PictureKind::Golden:
            return "golden";
        case Report::PictureKind::Actual:
            return "actual";
        case Report::PictureKind::Difference:
            return "difference";
    }
    return "";
}

// "expected A, got B" split into its two halves; the whole message as `got` when it is not
// of that form.
void splitMessage(const std::string& message, std::string& expected, std::string& got) {
    const std::string head = "expected ", middle = ", got ";
    size_t at = message.find(middle);
    // Both parts are required. "expected " has no comma, so once it heads the message `at` is at
    // least 9 and the subtraction below cannot wrap. In "expected 3, got 4" `at` is 10, which
    // leaves "3" and, from position 16, "4". The cut is at the first ", got ", so a later one
    // stays in `got`.
    if (message.rfind(head, 0) == 0 && at != std::string::npos) {
        expected = message.substr(head.size(), at - head.size());
        got = message.substr(at + middle.size());
    } else {
        // An empty `expected` is the sign for `lineHtml` to label the message "problem" instead of
        // "got".
        expected.clear();
        got = message;
    }
}

// The selectors have to match the class names and ids that `page` and `lineHtml` write. The last
// rule does the work of the checks-only switch: it hides lines marked `plain` and the folded
// stretches, which hold nothing but plain lines.
constexpr const char* kStyle = R"(
:root { font: 14px/1.4 system-ui, sans-serif; color: #222; background: #fafafa; }
body { margin: 0; }
header { position: sticky; top: 0; z-index: 2; padding: 10px 16px; background: #fff;
         border-bottom: 4px solid #2a7; box-shadow: 0 1px 4px #0002; }
header.failed { border-color: #d22; }
h1 { font-size: 18px; margin: 0 0 4px; }
.figures { display: flex; flex-wrap: wrap; gap: 4px 18px; margin: 4px 0; }
.figures b { font-variant-numeric: tabular-nums; }
#to-failure { display: inline-block; margin: 4px 0; color: #b00; font-weight: 600; }
.tools { margin-top: 4px; display: flex; gap: 10px; align-items: center; }
main { padding: 8px 16px 40px; }
details.section { margin: 6px 0; background: #fff; border: 1px solid #ddd; border-radius: 4px; }
details.section > summary { padding: 4px 8px; cursor: pointer; font-weight: 600; }
details.section.failed > summary { color: #b00; }
details.stretch > summary { padding: 2px 8px 2px 30px; cursor: pointer; color: #777; }
.line { display: grid; grid-template-columns: 4em 6em 1fr 6em; gap: 8px; padding: 2px 8px;
        border-top: 1px solid #f0f0f0; align-items: start; }
.no, .t { color: #888; text-align: right; font-variant-numeric: tabular-nums; }
.text code { white-space: pre-wrap; word-break: break-all; }
.result { font-weight: 600; }
.line.held .result { color: #2a7; }
.line.ran .result { color: #888; font-weight: 400; }
.notrun { opacity: .45; }
.failed.line { background: #fee; border-left: 4px solid #d22; }
.line.failed .result { color: #d22; }
.values { margin: 4px 0; display: grid; grid-template-columns: 6em 1fr; gap: 2px 8px; }
.values span:nth-child(odd) { color: #777; }
.pictures { display: flex; flex-wrap: wrap; gap: 8px; margin: 4px 0; }
figure { margin: 0; font-size: 12px; color: #666; }
figure img { display: block; width: 192px; height: 128px; object-fit: contain;
             background: #000; border: 1px solid #ccc; }
body.checks-only .line.plain, body.checks-only details.stretch { display: none; }
)";

// Runs where it stands, so `page` puts it at the end of the body, after the buttons it looks up.
// `openTo` opens every enclosing `details` before scrolling, since a line inside a closed one is
// not laid out. The link to the failure exists only when a line failed, hence the test before its
// handler is set.
constexpr const char* kScript = R"(
function openTo(id) {
  const el = document.getElementById(id);
  if (!el) return;
  for (let p = el.parentElement; p; p = p.parentElement) if (p.tagName === 'DETAILS') p.open = true;
  el.scrollIntoView({block: 'center'});
}
document.getElementById('open-all').onclick = () =>
  document.querySelectorAll('details.section').forEach(d => d.open = true);
document.getElementById('close-all').onclick = () =>
  document.querySelectorAll('details.section').forEach(d => d.open = false);
document.getElementById('checks-only').onchange = e =>
  document.body.classList.toggle('checks-only', e.target.checked);
const toFailure = document.getElementById('to-failure');
if (toFailure) toFailure.onclick = e => { e.preventDefault(); openTo(toFailure.hash.slice(1)); };
if (location.hash) openTo(location.hash.slice(1));
)";

}  // namespace

Report::Report(std::string dir) : _dir(std::move(dir)) {
    if (!_dir.empty() && _dir.back() != '/') _dir += '/';
    std::error_code ec;
    // The error code decides, not the return value, because `create_directories` also returns
    // false when the folder already exists. A failure is kept in `_ok`, which makes `write` return
    // false later.
    fs::create_directories(fs::path(_dir) / kPictures, ec);
    _ok = !ec && fs::is_directory(fs::path(_dir) / kPictures);
    if (!_ok) ELOG_ERROR("report: cannot make the folder %s%s", _dir.c_str(), kPictures);
}

// Keeps one entry per command in the same order, so the index that later calls pass is the
// command's place in `commands`. The number shown on the page is the line in the script, which
// differs once there are comments or blank lines.
void Report::begin(const std::string& scriptPath, const std::vector<Command>& commands) {
    _script = scriptPath;
    _lines.clear();
    for (const Command& c : commands) {
        Line line;
        line.number = c.line;
        line.text = c.text;
        line.checks = c.name == "expect" || c.name == "wait until";
        _lines.push_back(std::move(line));
    }
}

void Report::parseFailed(const std::string& scriptPath, const std::string& text,
                         const ParseError& error) {
    _script = scriptPath;
    _lines.clear();
    // The header link shows this form with the file name; the failed line itself carries only the
    // bare message.
    _parseError = scriptPath + ":" + std::to_string(error.line) + ": " + error.message;
    int number = 0;
    for (size_t pos = 0; pos <= text.size();) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        Line line;
        line.number = ++number;
        line.text = text.substr(pos, eol - pos);
        if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
        if (number == error.line) {
            line.state = State::Failed;
            line.message = error.message;
        }
        // Blank lines are counted in `number` but left out of the page, unless the error is on one
        // of them.
        if (!line.text.empty() || number == error.line) _lines.push_back(std::move(line));
        pos = eol + 1;
    }
}

void Report::lineStarts(size_t index, double virtualTime, const std::string& screen) {
    if (index >= _lines.size()) return;
    _lines[index].time = virtualTime;
    _lines[index].screen = screen;
}

void Report::lineEnds(size_t index, bool held, const std::string& message, double virtualTime) {
    if (index >= _lines.size()) return;
    Line& line = _lines[index];
    // An end time before the start means that a relaunch reset the clock, so the time since the
    // reset is taken. Start 12 and end 15 give 3; start 12 and end 2 give 2.
    line.duration = virtualTime >= line.time ? virtualTime - line.time : virtualTime;
    // Failure is tested first, so a plain step that could not be carried out is `Failed` as well.
    // Only lines with `checks` set can become `Held`, which keeps the count of held expectations
    // within the count of checks.
    line.state = !held ? State::Failed : line.checks ? State::Held : State::Ran;
    if (!held) line.message = message;
}

std::string Report::picturePath(size_t index, const std::string& name) const {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "L%04d-",
                  index < _lines.size() ? _lines[index].number : 0);
    return _dir + kPictures + prefix + tame(fs::path(name).filename().string());
}

void Report::addPicture(size_t index, PictureKind kind, const std::string& fullPath) {
    if (index >= _lines.size()) return;
    // Stored relative to the report's folder, such as "pictures/L0012-menu.png", so the links
    // still work after the folder is moved. The path is worked out from its text alone, without
    // looking at the disk.
    _lines[index].pictures.push_back({kind, fs::path(fullPath).lexically_relative(_dir).string()});
}

bool Report::copyPicture(size_t index, PictureKind kind, const std::string& from,
                         const std::string& name) {
    const std::string to = picturePath(index, name.empty() ? from : name);
    std::error_code ec;
    // Overwriting lets a second run report into the same folder; without it an existing target is
    // an error.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        ELOG_ERROR("report: cannot copy %s to %s: %s", from.c_str(), to.c_str(),
                   ec.message().c_str());
        return false;
    }
    // Added only after the copy succeeded, so a failed copy leaves no broken thumbnail on the
    // page.
    addPicture(index, kind, to);
    return true;
}

std::string Report::lineHtml(const Line& line) const {
    // Both tables are indexed by the value of `State`, so their order must follow the enum. The
    // first holds class names for the style sheet, the second the words the reader sees.
    static constexpr const char* kStates[] = {"notrun", "ran", "held", "failed"};
    static constexpr const char* kResults[] = {"not run", "ran", "held", "failed"};
    const auto state = static_cast<size_t>(line.state);
    // The same condition that `page` uses to gather stretches for folding; the two have to change
    // together.
    const bool plain = !line.checks && line.pictures.empty() && line.state != State::Failed;
    // The id is what the header's link to the failure points at, and the start time stays blank
    // for a line that did not run.
    std::string html = "<div class=\"line " + std::string(kStates[state]) +
                       (plain ? " plain" : "") + "\" id=\"line-" + std::to_string(line.number) +
                       "\"><span class=\"no\">" + std::to_string(line.number) +
                       "</span><span class=\"t\">" +
                       (line.state == State::NotRun ? "" : seconds(line.time, 2)) +
                       "</span><div class=\"text\"><code>" + escape(line.text) + "</code>";
    if (line.state == State::Failed) {
        std::string expected, got;
        splitMessage(line.message, expected, got);
        html += "<div class=\"values\">";
        if (!expected.empty())
            html += "<span>expected</span><span class=\"expected\">" + escape(expected) + "</span>";
        html += "<span>" + std::string(expected.empty() ? "problem" : "got") +
                "</span><span class=\"got\">" + escape(got) + "</span></div>";
    }
    if (!line.pictures.empty()) {
        html += "<div class=\"pictures\">";
        for (const Picture& p : line.pictures) {
            // The path is relative to the folder of index.html, so one string serves as both the
            // link and the image source.
            const std::string file = escape(p.file);
            html += "<figure class=\"" + std::string(kindName(p.kind)) + "\"><a href=\"" + file +
                    "\" target=\"_blank\"><img class=\"thumb\" src=\"" + file + "\" alt=\"" +
                    kindName(p.kind) + "\"></a><figcaption>" + kindName(p.kind) + ": " +
                    escape(fs::path(p.file).filename().string()) + "</figcaption></figure>";
        }
        html += "</div>";
    }
    return html + "</div><span class=\"result\">" + kResults[state] + "</span></div>\n";
}

std::string Report::page(int status, double realSeconds) const {
    // `checks` also counts expectations that were not reached, so a run that stops early can show
    // "3 of 10" held.
    size_t run = 0, checks = 0, held = 0;
    double virtualSeconds = 0;
    const Line* failure = nullptr;
    for (const Line& line : _lines) {
        virtualSeconds += line.duration;
        if (line.state != State::NotRun) ++run;
        if (line.checks) ++checks;
        if (line.state == State::Held) ++held;
        // Keeps the first failed line only; the verdict and the link both use it.
        if (line.state == State::Failed && !failure) failure = &line;
    }
    const std::string name = fs::path(_script).filename().string();
    // The status comes before the lines. A status of 1 without a failed line gives plain "failed",
    // so `failure` is not read when null.
    std::string verdict = status == 0   ? "passed"
                          : status == 2 ? "does not parse"
                          : failure     ? "failed at line " + std::to_string(failure->number)
                                        : "failed";
    std::string html =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
        escape(name + ": " + verdict) + "</title><style>" + kStyle +
        "</style></head>\n<body>\n<header class=\"" + (status == 0 ? "passed" : "failed") +
        "\"><h1>" + escape(name) + ": " + escape(verdict) + "</h1><div class=\"figures\">" +
        "<span>lines run <b id=\"lines-run\">" + std::to_string(run) + "</b> of <b>" +
        std::to_string(_lines.size()) + "</b></span>" + "<span>expectations held <b id=\"held\">" +
        std::to_string(held) + "</b> of <b>" + std::to_string(checks) + "</b></span>" +
        "<span>virtual time <b>" + seconds(virtualSeconds, 2) + " s</b></span>" +
        "<span>real time <b>" + seconds(realSeconds, 2) + " s</b></span>" + "<span>script <code>" +
        escape(_script) + "</code></span></div>";
    if (failure)
        html += "<a id=\"to-failure\" href=\"#line-" + std::to_string(failure->number) +
                "\">line " + std::to_string(failure->number) + ": " +
                escape(status == 2 ? _parseError : failure->message) + "</a>";
    html +=
        "<div class=\"tools\"><button id=\"open-all\">open all</button>"
        "<button id=\"close-all\">close all</button><label><input type=\"checkbox\" "
        "id=\"checks-only\"> only lines that check, fail or show a picture</label></div>"
        "</header>\n<main>\n";

    // Sections: a run of lines that started on one screen (lines not run join the last one).
    const bool openAll = _lines.size() <= kOpenAllLines;
    for (size_t i = 0; i < _lines.size();) {
        size_t end = i + 1;
        // Each line is compared with the first of its section. Screens Menu, Menu, Game followed
        // by a line not run give two sections of two lines. After a parse error no line has a
        // screen, so the whole text forms one section.
        while (end < _lines.size() &&
               (_lines[end].state == State::NotRun || _lines[end].screen == _lines[i].screen))
            ++end;
        size_t sectionHeld = 0, sectionChecks = 0;
        bool failed = false;
        for (size_t k = i; k < end; ++k) {
            sectionChecks += _lines[k].checks;
            sectionHeld += _lines[k].state == State::Held;
            failed |= _lines[k].state == State::Failed;
        }
        const Line& first = _lines[i];
        const Line& last = _lines[end - 1];
        // A section with a failure starts open however long the script is.
        html += std::string("<details class=\"section") + (failed ? " failed" : "") + "\"" +
                (openAll || failed ? " open" : "") + "><summary>" +
                escape(first.screen.empty() ? (status == 2 ? "the script" : "before a screen")
                                            : first.screen) +
                " · lines " + std::to_string(first.number) + "–" + std::to_string(last.number) +
                (first.state == State::NotRun ? "" : " · from " + seconds(first.time, 2) + " s") +
                " · " + std::to_string(sectionHeld) + " of " + std::to_string(sectionChecks) +
                " held" + (failed ? " · failed" : "") + "</summary>\n";
        // The header has no increment because the body moves `k`. Each pass writes the plain lines
        // up to `stretch`, then the line that stopped it.
        for (size_t k = i; k < end;) {
            size_t stretch = k;
            while (stretch < end && !_lines[stretch].checks && _lines[stretch].pictures.empty() &&
                   _lines[stretch].state != State::Failed)
                ++stretch;
            // Exactly `kFoldedStretch` lines are still written out; folding begins with one more,
            // at 31.
            if (stretch - k > kFoldedStretch) {
                html += "<details class=\"stretch\"><summary>lines " +
                        std::to_string(_lines[k].number) + "–" +
                        std::to_string(_lines[stretch - 1].number) + ": " +
                        std::to_string(stretch - k) + " steps</summary>\n";
                for (; k < stretch; ++k) html += lineHtml(_lines[k]);
                html += "</details>\n";
            } else {
                for (; k < stretch; ++k) html += lineHtml(_lines[k]);
            }
            // Writes the line that ended the stretch. This also moves the loop on when `stretch`
            // equals `k`, where the branches above write nothing.
            if (k < end) html += lineHtml(_lines[k++]);
        }
        html += "</details>\n";
        i = end;
    }
    return html + "</main>\n<script>" + kScript + "</script>\n</body></html>\n";
}

bool Report::write(int status, double realSeconds) const {
    // The constructor has already logged why the folder could not be made.
    if (!_ok) return false;
    return engine::FileUtils::getInstance().writeStringToFile(page(status, realSeconds),
                                                              _dir + "index.html");
}

}  // namespace headless
