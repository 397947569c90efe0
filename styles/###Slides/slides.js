// Keys, swipes and the timed show for the slide pages. Every page works without
// it; it only follows the links the page already holds.
(function () {
  "use strict";
  var SLIDE_MS = 5000;
  var doc = document;
  var root = doc.documentElement;
  root.classList.add("js");

  // Read the colours the user chose so buttons can be drawn inverted and
  // scroll bars match a dark page.
  var style = getComputedStyle(doc.body);
  var rgb = (style.backgroundColor.match(/[\d.]+/g) || []).map(Number);
  var opaque = rgb.length >= 3 && (rgb.length < 4 || rgb[3] > 0.5);
  root.style.setProperty("--page", opaque ? style.backgroundColor : "#fff");
  root.style.setProperty("--ink", style.color);
  if (opaque && 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2] < 110) {
    root.classList.add("dark");
    root.style.colorScheme = "dark";
  }

  function target(selector) {
    var a = doc.querySelector(selector);
    return a && a.getAttribute("href") ? a : null;
  }
  function viewerOpen() {
    return !!(window.galvistaViewer && window.galvistaViewer.isOpen());
  }

  // The title names the slide ("Slide 3 of 9 · ..."); the bar shows its number.
  var counter = doc.querySelector("[data-counter]");
  var place = /^\D*(\d+) of (\d+)/.exec(doc.title);
  if (counter && place) counter.textContent = place[1] + " / " + place[2];

  // The mount is labelled with the thumbnail's text: its tooltip, caption or file name.
  var thumb = doc.querySelector(".slide img");
  var label = doc.querySelector("[data-label]");
  if (label && thumb) label.textContent = thumb.getAttribute("alt");
  function follow(selector, hash) {
    var a = target(selector);
    if (a) location.href = a.href + (hash || "");
    return !!a;
  }

  var play = doc.querySelector("[data-play]");
  var next = target('a[rel~="next"]');
  // The forward link of the last slide leads out of the show to the main page.
  var lastSlide = !next || /^\.\.\//.test(next.getAttribute("href"));
  var timer = null;
  function setPlaying(on) {
    clearTimeout(timer);
    root.classList.toggle("playing", on);
    if (play) {
      play.title = on ? "Pause (space)" : "Play (space)";
      play.setAttribute("aria-pressed", on ? "true" : "false");
    }
    if (history.replaceState) {
      try { history.replaceState(null, "", on ? "#play" : location.pathname + location.search); } catch (err) { /* read-only history */ }
    }
    if (on && !lastSlide) timer = setTimeout(function () { follow('a[rel~="next"]', "#play"); }, SLIDE_MS);
    else if (on) timer = setTimeout(function () { setPlaying(false); }, SLIDE_MS);
  }
  if (play) {
    root.style.setProperty("--slide-time", SLIDE_MS / 1000 + "s");
    // On the last slide there is nothing left to play, unless the show arrives there.
    play.hidden = lastSlide && location.hash !== "#play";
    play.addEventListener("click", function () { setPlaying(!root.classList.contains("playing")); });
    if (location.hash === "#play") setPlaying(true);
  }

  // Starting the show from the cover starts it playing.
  var show = doc.querySelector("a[data-show]");
  if (show && show.getAttribute("href")) show.setAttribute("href", show.getAttribute("href") + "#play");

  function playing() { return root.classList.contains("playing") ? "#play" : ""; }

  doc.addEventListener("keydown", function (e) {
    if (viewerOpen()) return;
    if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || e.defaultPrevented) return;
    var done = false;
    if (e.key === "ArrowLeft") done = follow('a[rel~="prev"]');
    else if (e.key === "ArrowRight") done = follow('a[rel~="next"]', lastSlide ? "" : playing());
    else if (e.key === "Escape") done = follow('a[data-key="up"]');
    else if (e.key === "Enter" && e.target === doc.body) done = follow('a[data-key="enter"]');
    else if (e.key === " " && play && (e.target === doc.body || e.target === play)) {
      setPlaying(!root.classList.contains("playing"));
      done = true;
    }
    if (done) e.preventDefault();
  });

  window.galvistaSwipe(viewerOpen, function (step) {
    follow(step > 0 ? 'a[rel~="next"]' : 'a[rel~="prev"]');
  });

})();
