// The picture viewer: opens the photo of a picture page full-window (photoswipe.umd.min.js,
// vendored beside this file), with pinch and double-tap zoom, a swipe that follows the
// finger, keys, and the caption, date and camera. The viewer's code and styles load only
// when the reader reaches for it, and the full-size copy only when the reader zooms in. Each
// page holds one picture, so the neighbours are the pages its prev/next links lead to: over
// http their sizes and captions are read ahead and, once the viewer is open, their photos;
// from files, where pages cannot read each other, turning to a neighbour opens its page with
// the viewer open.
(function () {
  "use strict";
  var doc = document;
  var img = doc.querySelector("img[data-viewer]");
  var open = false;
  window.galvistaViewer = { isOpen: function () { return open; } };
  if (!img) return;
  var ownUrl = doc.currentScript && doc.currentScript.src;

  // Loads photoswipe.css, viewer.css and photoswipe.umd.min.js once, then calls each waiting
  // callback with whether the viewer's code arrived.
  var loaded = null, waiting = [];
  function loadViewer(ready) {
    if (ready) waiting.push(ready);
    if (loaded !== null) {
      if (loaded !== "loading") waiting.splice(0).forEach(function (f) { f(loaded); });
      return;
    }
    loaded = "loading";
    var base = ownUrl || location.href;
    ["photoswipe.css", "viewer.css"].forEach(function (name) {
      var link = doc.createElement("link");
      link.rel = "stylesheet";
      link.href = new URL(name, base).href;
      doc.head.appendChild(link);
    });
    var script = doc.createElement("script");
    script.src = new URL("photoswipe.umd.min.js", base).href;
    script.onload = script.onerror = function () {
      loaded = !!window.PhotoSwipe;
      waiting.splice(0).forEach(function (f) { f(loaded); });
    };
    doc.head.appendChild(script);
  }

  var PICTURE_PAGE = /(imagepage|largepage)\d+\.[A-Za-z0-9]+$/;

  function text(root, selector) {
    var el = root.querySelector(selector);
    return el ? el.textContent.trim() : "";
  }
  function fileLabel(url) {
    var name = decodeURIComponent(url.split("/").pop() || "");
    return name.replace(/\.[A-Za-z0-9]+$/, "");
  }
  // Reads the viewer's item from a picture page (this one or a fetched neighbour).
  function itemOf(root, base) {
    var el = root.querySelector("img[data-viewer]");
    if (!el) return null;
    var abs = function (u) { return new URL(u, base).href; };
    var full = abs(el.getAttribute("src"));
    var width = parseInt(el.getAttribute("data-width"), 10) || parseInt(el.getAttribute("width"), 10) || 0;
    var height = parseInt(el.getAttribute("data-height"), 10) || parseInt(el.getAttribute("height"), 10) || 0;
    // Where this page showed the WebP version offered beside the img, the viewer takes the
    // WebP screen copy too when it is smaller than the full-size copy, which zooming reaches.
    var webpSource = webp && el.parentNode ? el.parentNode.querySelector('source[type="image/webp"]') : null;
    var screen = /^\s*(\S+)\s+(\d+)w\s*$/.exec(el.getAttribute("srcset") || "");
    var webpScreen = webpSource && /^\s*(\S+)\s+(\d+)w\s*$/.exec(webpSource.getAttribute("srcset") || "");
    if (webpScreen && parseInt(webpScreen[2], 10) < width) screen = webpScreen;
    var item = { src: full, width: width, height: height, full: full };
    if (screen && abs(screen[1]) !== full) {
      item.srcset = abs(screen[1]) + " " + screen[2] + "w, " + full + " " + width + "w";
      item.msrc = abs(screen[1]);
    }
    var caption = root.querySelector("[data-caption]");
    item.caption = caption ? caption.innerHTML.trim() : "";
    item.alt = el.getAttribute("alt") || (caption && caption.textContent.trim()) || fileLabel(full);
    item.date = text(root, "[data-date]");
    item.camera = text(root, "[data-camera]");
    return item;
  }

  var webp = /\.webp$/i.test((img.currentSrc || "").split(/[?#]/)[0]);
  var here = itemOf(doc, location.href);
  // The picture the page shows stands in while the viewer's own loads.
  if (img.currentSrc && img.currentSrc !== here.full) here.msrc = img.currentSrc;
  var counter = /(\d+)\D+(\d+)/.exec(text(doc, "[data-counter]") || doc.title);
  var number = counter ? parseInt(counter[1], 10) : 0;
  var total = counter ? parseInt(counter[2], 10) : 0;

  // A neighbour page stands in as a placeholder until its photo is known.
  function neighbour(rel, step) {
    var a = doc.querySelector('a[rel~="' + rel + '"][href]');
    if (!a || !PICTURE_PAGE.test(a.getAttribute("href"))) return null;
    return { page: a.href, number: number + step, html: '<div class="pswp-turn" aria-hidden="true"></div>' };
  }
  var prev = neighbour("prev", -1);
  var next = neighbour("next", 1);
  here.number = number;
  var items = [prev, here, next].filter(Boolean);

  if (location.protocol !== "file:" && window.fetch && window.DOMParser) {
    items.forEach(function (item) {
      if (!item.page) return;
      fetch(item.page).then(function (r) { return r.ok ? r.text() : ""; }).then(function (html) {
        var found = itemOf(new DOMParser().parseFromString(html, "text/html"), item.page);
        if (!found) return;
        delete item.html;
        Object.keys(found).forEach(function (k) { item[k] = found[k]; });
      }).catch(function () { /* stays a placeholder */ });
    });
  }

  function show(fromHash) {
    if (open) return;
    open = true;
    loadViewer(function (ok) {
      if (ok) init(fromHash);
      else open = false; // the page stays as it is
    });
  }
  function init(fromHash) {
    var pswp = new window.PhotoSwipe({
      dataSource: items,
      index: items.indexOf(here),
      loop: false,
      counter: false,
      preload: [1, 1],
      bgOpacity: 1, // the page must not show through the bar and the caption
      showHideAnimationType: fromHash ? "none" : "fade",
      closeTitle: "Close (Esc)",
      zoomTitle: "Zoom (double-tap)",
      arrowPrevTitle: "Previous (arrow left)",
      arrowNextTitle: "Next (arrow right)",
      errorMsg: "The picture cannot be loaded."
    });
    pswp.on("uiRegister", function () {
      pswp.ui.registerElement({
        name: "position", order: 5, isButton: false, appendTo: "bar",
        onInit: function (el) {
          pswp.on("change", function () {
            var n = pswp.currSlide.data.number;
            el.textContent = n && total ? n + " / " + total : "";
          });
        }
      });
      pswp.ui.registerElement({
        name: "original", order: 8, isButton: true, tagName: "a", title: "Full-size copy",
        html: '<svg class="pswp-glyph" aria-hidden="true" viewBox="0 0 32 32" width="26" height="26">' +
          '<path d="M14 7H8a1 1 0 0 0-1 1v16a1 1 0 0 0 1 1h16a1 1 0 0 0 1-1v-6h-2.5v4.5h-13v-13H14z' +
          'M18 7v2.5h2.7l-7.6 7.6 1.8 1.8 7.6-7.6V14H25V7z"/></svg>',
        onInit: function (el) {
          el.setAttribute("target", "_blank");
          el.setAttribute("rel", "noopener");
          pswp.on("change", function () {
            var d = pswp.currSlide.data;
            if (d.full) el.setAttribute("href", d.full); else el.removeAttribute("href");
            el.hidden = !d.full;
          });
        }
      });
      var root = doc.documentElement;
      if (root.requestFullscreen) {
        pswp.ui.registerElement({
          name: "fullscreen", order: 9, isButton: true, title: "Full screen",
          html: '<svg class="pswp-glyph" aria-hidden="true" viewBox="0 0 32 32" width="26" height="26">' +
            '<path d="M7 7h7v2.5H9.5V14H7zM25 7v7h-2.5V9.5H18V7zM7 25v-7h2.5v4.5H14V25z' +
            'M25 25h-7v-2.5h4.5V18H25z"/></svg>',
          onClick: function () {
            if (doc.fullscreenElement) doc.exitFullscreen();
            else root.requestFullscreen().catch(function () { /* refused */ });
          }
        });
      }
      pswp.ui.registerElement({
        name: "caption", order: 9, isButton: false, appendTo: "root",
        onInit: function (el) {
          el.setAttribute("aria-live", "polite");
          pswp.on("change", function () {
            var d = pswp.currSlide.data;
            var meta = [d.date, d.camera].filter(Boolean).map(function (t) {
              var span = doc.createElement("span");
              span.textContent = t;
              return span.outerHTML;
            }).join("");
            el.innerHTML = (d.caption ? '<div class="pswp-text">' + d.caption + "</div>" : "") +
              (meta ? '<div class="pswp-meta">' + meta + "</div>" : "");
            el.hidden = !d.caption && !meta;
          });
        }
      });
    });
    // Turning to a neighbour continues on its page, with the viewer open there.
    pswp.on("change", function () {
      var page = pswp.currSlide.data.page;
      if (page) setTimeout(function () { location.href = page.split("#")[0] + "#view"; }, 320);
    });
    pswp.on("destroy", function () {
      open = false;
      if (doc.fullscreenElement) doc.exitFullscreen().catch(function () { /* gone already */ });
      if (location.hash === "#view" && history.replaceState) {
        try { history.replaceState(null, "", location.pathname + location.search); } catch (err) { /* read-only */ }
      }
      img.focus({ preventScroll: true });
    });
    pswp.init();
  }

  // A hand on its way to the picture starts the loading, so that the viewer opens at once.
  ["pointerenter", "touchstart", "focus"].forEach(function (type) {
    img.addEventListener(type, function () { loadViewer(null); }, { passive: true, once: true });
  });
  img.addEventListener("click", function () { show(false); });
  Array.prototype.forEach.call(doc.querySelectorAll("[data-open-viewer]"), function (b) {
    b.hidden = false;
    b.addEventListener("click", function () { show(false); });
  });
  if (location.hash === "#view") show(true);
})();
