// Ties the frames together: keys and swipes turn pictures wherever the focus is,
// the list marks the picture on show, and the address remembers it (#n). Every
// page works without it; it only follows the links the pages already hold.
(function () {
  "use strict";
  var doc = document;
  var root = doc.documentElement;
  var body = doc.body;
  var kind = body.getAttribute("data-frame");
  var framed = window.parent !== window;
  root.classList.add("js");

  // Shadows and scroll bars follow the page colour the user chose.
  var rgb = (getComputedStyle(body).backgroundColor.match(/[\d.]+/g) || []).map(Number);
  if (rgb.length >= 3 && (rgb.length < 4 || rgb[3] > 0.5) &&
      0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2] < 110) {
    root.classList.add("dark");
    root.style.colorScheme = "dark";
  }

  // Generated pages carry the main page's extension; read it from this page's own name.
  function extension(path) {
    var m = /(\.[A-Za-z0-9]+)$/.exec(path);
    return m ? m[1] : "";
  }
  function pageNumber() {
    var m = /imagepage(\d+)\.[A-Za-z0-9]+$/.exec(location.pathname);
    return m ? parseInt(m[1], 10) : 0;
  }
  function target(selector) {
    var a = doc.querySelector(selector);
    return a && a.getAttribute("href") ? a : null;
  }
  function follow(selector) {
    var a = target(selector);
    if (a) location.href = a.href;
    return !!a;
  }
  var keys = { ArrowLeft: 'a[rel~="prev"]', ArrowRight: 'a[rel~="next"]', Escape: 'a[data-key="up"]' };
  function send(win, message) {
    // file: pages are opaque origins to each other, so no narrower target origin exists.
    if (win) win.postMessage(message, "*");
  }
  function isMessage(e, type) {
    return e.data && typeof e.data === "object" && e.data.galvista === type;
  }

  if (kind === "set") {
    var frames = {};
    Array.prototype.forEach.call(doc.querySelectorAll("iframe[name]"), function (f) {
      frames[f.name] = f;
    });
    var wanted = /^#(\d+)$/.exec(location.hash);
    if (wanted && frames.view) {
      var src = frames.view.getAttribute("src");
      frames.view.setAttribute("src", src.replace(/firstpage(\.[A-Za-z0-9]+)$/, "imagepage" + parseInt(wanted[1], 10) + "$1"));
    }
    window.addEventListener("message", function (e) {
      if (isMessage(e, "shown") && typeof e.data.n === "number") {
        var n = Math.max(0, Math.floor(e.data.n));
        if (history.replaceState) {
          try { history.replaceState(null, "", n ? "#" + n : location.pathname + location.search); } catch (err) { /* read-only history */ }
        }
        if (frames.list) send(frames.list.contentWindow, { galvista: "shown", n: n });
      } else if (isMessage(e, "key") && keys[e.data.key] && frames.view) {
        send(frames.view.contentWindow, { galvista: "key", key: e.data.key });
      }
    });
  }

  function onKey(key) {
    if (kind === "image" || kind === "first") return follow(keys[key]);
    var to = kind === "set" ? doc.querySelector('iframe[name="view"]') : null;
    if (to) send(to.contentWindow, { galvista: "key", key: key });
    else if (framed) send(window.parent, { galvista: "key", key: key });
    return !!(to || framed);
  }
  function viewerOpen() {
    return !!(window.galvistaViewer && window.galvistaViewer.isOpen());
  }

  // The title names the picture ("Picture 3 of 9 · ..."); the controls show its number.
  var counter = doc.querySelector("[data-counter]");
  var place = /^\D*(\d+) of (\d+)/.exec(doc.title);
  if (counter && place) counter.textContent = place[1] + " / " + place[2];

  doc.addEventListener("keydown", function (e) {
    if (viewerOpen()) return;
    if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || e.defaultPrevented || !keys[e.key]) return;
    if (onKey(e.key)) e.preventDefault();
  });

  if (kind === "image" || kind === "first") {
    window.addEventListener("message", function (e) {
      if (isMessage(e, "key") && keys[e.data.key]) follow(keys[e.data.key]);
    });
    if (framed) send(window.parent, { galvista: "shown", n: pageNumber() });
  }

  if (kind === "first") {
    // Offer a start only when the gallery has a first picture to show.
    var start = doc.querySelector("[data-start]");
    var count = parseInt((doc.querySelector(".stat strong") || {}).textContent, 10);
    if (start && count > 0) {
      var link = start.querySelector("a");
      link.setAttribute("href", "imagepage1" + extension(location.pathname));
      link.setAttribute("rel", "next");
      start.hidden = false;
    }
    var hint = doc.querySelector(".hint");
    if (hint && count === 0) hint.hidden = true;
  }

  if (kind === "image") {
    window.galvistaSwipe(viewerOpen, function (step) {
      follow(step > 0 ? keys.ArrowRight : keys.ArrowLeft);
    });
  }

  if (kind === "list") {
    var items = doc.querySelectorAll(".thumbs li");
    window.addEventListener("message", function (e) {
      if (!isMessage(e, "shown")) return;
      Array.prototype.forEach.call(items, function (li, i) {
        var on = i + 1 === e.data.n;
        li.classList.toggle("current", on);
        if (on) {
          li.scrollIntoView({ block: "nearest", inline: "center" });
        }
      });
    });
  }
})();
