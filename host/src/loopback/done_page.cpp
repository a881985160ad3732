/*
 * Builds the two HTML pages a browser shows at the end of a sign-in, one for success and one for a
 * return without a result. Each page is the fixed head, a middle part filled from an Outcome, and
 * the fixed tail, joined in that order by build_page. The text is put together on the first
 * request and kept in a static string, so the returned views stay valid for later callers.
 */
#include <string>

#include "loopback/request_line.h"

namespace zentrova::loopback {
namespace {

// Self-contained on purpose: the browser shows these pages after the sign-in redirect, with no
// network and no script. Animations are CSS only and switched off under prefers-reduced-motion.
// Both outcomes share the card; only the accent, the icon and the texts differ.
constexpr std::string_view kHead = R"HTML(<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>Zentrova</title>
<style>
:root{--bg:#f7f8f7;--card:#ffffff;--text:#101312;--muted:#5b625f;--line:rgba(16,19,18,.08);--glow:rgba(0,212,255,.16)}
@media (prefers-color-scheme:dark){:root{--bg:#070908;--card:#111513;--text:#f2f5f3;--muted:#9aa39f;--line:rgba(255,255,255,.08);--glow:rgba(0,212,255,.12)}}
*{box-sizing:border-box}
html,body{height:100%;margin:0}
body{display:flex;align-items:center;justify-content:center;padding:24px;background:radial-gradient(60% 50% at 50% 0%,var(--glow),transparent 70%),radial-gradient(50% 40% at 50% 100%,rgba(var(--accent-rgb),.10),transparent 70%),var(--bg);color:var(--text);font-family:system-ui,-apple-system,"Segoe UI",Roboto,"Inter",sans-serif;-webkit-user-select:none;user-select:none}
.card{width:100%;max-width:420px;padding:40px 32px 28px;border-radius:24px;background:var(--card);border:1px solid var(--line);box-shadow:0 24px 64px rgba(0,0,0,.12);text-align:center;animation:rise .6s cubic-bezier(.2,.8,.2,1) both}
.icon{position:relative;width:88px;height:88px;margin:0 auto 24px}
.halo{position:absolute;inset:0;border-radius:50%;background:radial-gradient(circle,rgba(var(--accent-rgb),.35),rgba(var(--accent-rgb),0) 70%);animation:halo .9s ease-out .1s both}
.icon svg{position:relative;width:88px;height:88px}
.ring{fill:none;stroke:var(--accent);stroke-width:3;stroke-dasharray:240;stroke-dashoffset:240;animation:draw .7s ease-out .2s forwards}
.tick{fill:none;stroke:var(--accent);stroke-width:4;stroke-linecap:round;stroke-linejoin:round;stroke-dasharray:60;stroke-dashoffset:60;animation:draw .4s ease-out .75s forwards}
h1{margin:0 0 8px;font-size:28px;line-height:1.2;font-weight:700;animation:fade .5s ease-out .35s both}
p{margin:0 0 24px;color:var(--muted);font-size:16px;line-height:1.5;animation:fade .5s ease-out .5s both}
.chip{display:inline-flex;align-items:center;gap:8px;padding:8px 14px;border-radius:999px;border:1px solid var(--line);font-size:14px;color:var(--muted);animation:fade .5s ease-out .65s both}
.dot{width:8px;height:8px;border-radius:50%;background:var(--accent);box-shadow:0 0 0 0 rgba(var(--accent-rgb),.5);animation:pulse 2.4s ease-in-out 1s infinite}
.mark{margin-top:28px;font-size:11px;letter-spacing:.24em;text-transform:uppercase;color:var(--muted);opacity:.7;animation:fade .5s ease-out .8s both}
@keyframes rise{from{opacity:0;transform:translateY(16px)}to{opacity:1;transform:none}}
@keyframes halo{from{opacity:0;transform:scale(.4)}to{opacity:1;transform:scale(1.25)}}
@keyframes draw{to{stroke-dashoffset:0}}
@keyframes fade{from{opacity:0;transform:translateY(8px)}to{opacity:1;transform:none}}
@keyframes pulse{0%,100%{box-shadow:0 0 0 0 rgba(var(--accent-rgb),.45)}50%{box-shadow:0 0 0 6px rgba(var(--accent-rgb),0)}}
@media (prefers-reduced-motion:reduce){*,*::before,*::after{animation:none!important;transition:none!important}.ring,.tick{stroke-dashoffset:0}.halo{transform:scale(1.25)}}
)HTML";

// Closes the main, body and html elements that the head and build_page opened, so it must come
// last. The chip tells the user that the tab can be closed.
constexpr std::string_view kTail =
    R"HTML(<div class="chip"><span class="dot"></span>Вкладку можно закрыть</div>
<div class="mark">Zentrova</div>
</main>
</body>
</html>
)HTML";

// What differs between the pages. The values are copied into the markup as they stand, so title
// and text must be valid HTML and the other fields must fit the CSS or the attribute they land in.
struct Outcome {
  std::string_view accent;      // "#rrggbb"
  // Must be kept in step with accent by hand: #26d07c is 38,208,124, since 0x26 is 38, 0xd0 is 208
  // and 0x7c is 124.
  std::string_view accent_rgb;  // the same colour as "r,g,b", for its translucent shades
  // SVG path data in the 88 x 88 view box. The drawing animation uses a dash of 60 units, so a
  // stroke must be shorter than that to start hidden and end complete; the tick measures about 14
  // + 30 = 44 units.
  std::string_view mark;        // the path drawn inside the ring
  std::string_view title;
  std::string_view text;
};

std::string build_page(const Outcome& outcome) {
  std::string page(kHead);
  // The head ends inside its style element, so this rule still belongs to the style sheet. It
  // defines the two variables that the rules above it refer to, which works because CSS resolves
  // them only when the styles are applied.
  page += ":root{--accent:";
  page += outcome.accent;
  page += ";--accent-rgb:";
  page += outcome.accent_rgb;
  // The style element has to be closed here, before any markup; otherwise the browser would read
  // the card as CSS.
  page += "}\n</style>\n</head>\n<body>\n<main class=\"card\">\n";
  page +=
      R"(<div class="icon" aria-hidden="true"><div class="halo"></div><svg viewBox="0 0 88 88">)";
  // The ring's circumference is 2 x 3.14 x 36, about 226 units, which is below the dash length of
  // 240 in the style sheet, so the animation starts with an empty ring and ends with a closed one.
  page += R"(<circle class="ring" cx="44" cy="44" r="36"/><path class="tick" d=")";
  page += outcome.mark;
  page += "\"/></svg></div>\n<h1>";
  page += outcome.title;
  page += "</h1>\n<p>";
  page += outcome.text;
  page += "</p>\n";
  page += kTail;
  return page;
}

}  // namespace

std::string_view done_page() {
  // Built once, even if several threads make the first call together, as C++ guarantees for local
  // statics.
  static const std::string page = build_page({
      .accent = "#26d07c",
      .accent_rgb = "38,208,124",
      .mark = "M29 45 l10 10 l21 -22",
      .title = "Готово",
      .text = "Можно закрыть эту вкладку и вернуться в Zentrova.",
  });
  return page;
}

// The text says that the sign-in server sent the browser back without a result and asks the user
// to return to the app and try again.
std::string_view incomplete_page() {
  static const std::string page = build_page({
      .accent = "#f0a020",
      .accent_rgb = "240,160,32",
      // An exclamation mark: a stroke and, with round caps, a dot below it.
      .mark = "M44 26 v22 M44 60 v0.5",
      .title = "Вход не завершён",
      .text = "Сервер входа вернул браузер без результата. Вернитесь в Zentrova и попробуйте "
              "войти снова.",
  });
  return page;
}

}  // namespace zentrova::loopback
