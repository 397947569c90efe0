// A horizontal swipe turns the page, unless the reader has zoomed in to pan or the picture
// viewer is open. A page's own script calls galvistaSwipe(viewerOpen, turn); turn(1) goes on
// to the next page, turn(-1) back to the previous one.
window.galvistaSwipe = function (viewerOpen, turn) {
  "use strict";
  var doc = document, x0 = null, y0 = 0;
  doc.addEventListener("touchstart", function (e) {
    x0 = e.touches.length === 1 ? e.touches[0].clientX : null;
    if (x0 !== null) y0 = e.touches[0].clientY;
  }, { passive: true });
  doc.addEventListener("touchend", function (e) {
    if (x0 === null || viewerOpen()) return;
    var t = e.changedTouches[0], dx = t.clientX - x0, dy = t.clientY - y0;
    x0 = null;
    if (window.visualViewport && window.visualViewport.scale > 1.05) return;
    if (Math.abs(dx) > 60 && Math.abs(dx) > 2 * Math.abs(dy)) turn(dx < 0 ? 1 : -1);
  }, { passive: true });
};
