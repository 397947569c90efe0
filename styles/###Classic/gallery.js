// Keyboard, swipe and click navigation for the gallery pages. Every page works
// without it; it only follows the links the page already holds.
(function () {
  "use strict";
  var doc = document;
  var root = doc.documentElement;
  root.classList.add("js");

  // Links that are hidden (a "Next" that would only lead back to the cover) are not followed.
  function target(selector) {
    var a = doc.querySelector(selector);
    return a && a.getAttribute("href") && a.getClientRects().length ? a : null;
  }
  function viewerOpen() {
    return !!(window.galvistaViewer && window.galvistaViewer.isOpen());
  }
  function follow(selector) {
    var a = target(selector);
    if (a) location.href = a.href;
    return !!a;
  }

  // Shadows and scroll bars follow the page colour the user chose.
  var rgb = (getComputedStyle(doc.body).backgroundColor.match(/[\d.]+/g) || []).map(Number);
  if (rgb.length >= 3 && (rgb.length < 4 || rgb[3] > 0.5) &&
      0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2] < 110) {
    root.classList.add("dark");
    root.style.colorScheme = "dark";
  }

  // The cover repeats the page title above the gallery name, unless they read the same.
  var title = doc.querySelector('[data-fill="title"]');
  var heading = doc.querySelector("h1");
  if (title && (!heading || heading.textContent.trim().toLowerCase() !== doc.title.trim().toLowerCase())) {
    title.textContent = doc.title;
  }

  // The title names the page ("Picture 3 of 9 · ..."); the bar repeats its first part.
  var counter = doc.querySelector("[data-counter]");
  var place = /^(.*?\d+ of \d+)/.exec(doc.title);
  if (counter && place) counter.textContent = place[1];

  doc.addEventListener("keydown", function (e) {
    if (viewerOpen()) return;
    if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || e.defaultPrevented) return;
    var done = false;
    if (e.key === "ArrowLeft") done = follow('a[rel~="prev"]');
    else if (e.key === "ArrowRight") done = follow('a[rel~="next"]');
    else if (e.key === "Escape") done = follow('a[data-key="up"]');
    if (done) e.preventDefault();
  });

  window.galvistaSwipe(viewerOpen, function (step) {
    follow(step > 0 ? 'a[rel~="next"]' : 'a[rel~="prev"]');
  });

  // Fetch the next page early so turning pages feels instant.
  var next = target('a[rel~="next"]');
  if (next && location.protocol !== "file:") {
    var hint = doc.createElement("link");
    hint.rel = "prefetch";
    hint.href = next.href;
    doc.head.appendChild(hint);
  }
})();
