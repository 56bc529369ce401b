// The page's side of the web build, run inside the program's module before the program starts
// (--pre-js). It keeps the data folder in the browser's storage (IDBFS on IndexedDB), gives the
// program its arguments from the page's address, passes the page's life (hidden, shown, left,
// the back gesture) to the program, and keeps frame statistics.
//
// Page address parameters: ?seed=N fixes the random seed (repeatable runs, as --seed on the
// desktop).
(function () {
  'use strict';
  var storageRoot = '/persistent';
  var params = new URLSearchParams(window.location.search);
  Module.arguments = ['--data-dir', storageRoot + '/solitaire'];
  if (params.has('seed')) Module.arguments.push('--seed', params.get('seed'));

  var page = {
    storageReady: false,
    storageError: null,
    syncAgain: false,
    syncCount: 0,
    // Frame statistics: the start of the first frame and the last frames' intervals and work.
    firstFrameAt: 0,
    frameCount: 0,
    lastFrameStart: 0,
    intervals: [],
    work: [],
    stoppedReason: null,
  };
  Module.solitairePage = page;

  // The files' names, sizes and change times: any write changes it.
  page.stamp = function () {
    var parts = [];
    function walk(path) {
      FS.readdir(path).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var child = path + '/' + name;
        var st = FS.stat(child);
        if (FS.isDir(st.mode)) walk(child);
        else parts.push(child + ':' + st.size + ':' + st.mtime.getTime());
      });
    }
    walk(storageRoot);
    return parts.join('|');
  };

  // Copies the data folder to the browser's storage when anything in it changed since the last
  // copy. One copy at a time while the page lives; a change during a copy is copied after it.
  // When the page goes (`urgent`), the newest state is copied at once, beside a copy in flight:
  // the storage runs the copies in order, so the last one wins.
  page.inFlight = 0;
  page.storedStamp = '';
  page.startedStamp = '';
  page.storeFiles = function (urgent) {
    if (!page.storageReady) return;
    var stamp = page.stamp();
    if (stamp === page.startedStamp) return;
    if (page.inFlight > 0 && !urgent) {
      page.syncAgain = true;
      return;
    }
    page.inFlight++;
    page.startedStamp = stamp;
    FS.syncfs(false, function (error) {
      page.inFlight--;
      if (error) {
        // Tried again at the next change; said once.
        if (!page.storageError) console.error('The game could not be saved in this browser: ' + error);
        page.storageError = String(error);
        if (page.startedStamp === stamp) page.startedStamp = page.storedStamp;
      } else {
        page.storedStamp = stamp;
        page.syncCount++;
      }
      if (page.syncAgain && page.inFlight === 0) {
        page.syncAgain = false;
        page.storeFiles(false);
      }
    });
  };

  page.frameDone = function (startMs, workMs) {
    if (!page.firstFrameAt) {
      page.firstFrameAt = startMs;
      // The loading text goes with the first frame; a storage notice stays a while longer.
      var status = document.getElementById('status');
      if (status && !page.storageError) status.hidden = true;
      else if (status) setTimeout(function () { if (!page.stoppedReason) status.hidden = true; }, 8000);
    }
    if (page.lastFrameStart) {
      page.intervals.push(startMs - page.lastFrameStart);
      if (page.intervals.length > 3600) page.intervals.shift();
    }
    page.work.push(workMs);
    if (page.work.length > 3600) page.work.shift();
    page.lastFrameStart = startMs;
    page.frameCount++;
  };

  page.stopped = function (reason) {
    page.stoppedReason = reason;
    var status = document.getElementById('status');
    if (status) {
      status.textContent = reason;
      status.hidden = false;
    }
  };

  // One side of the page's safe area in canvas pixels: 0 left, 1 top, 2 right, 3 bottom.
  page.inset = function (side) {
    var probe = document.getElementById('safe-area');
    if (!probe) return 0;
    var style = window.getComputedStyle(probe);
    var value = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom][side];
    return (parseFloat(value) || 0) * (window.devicePixelRatio || 1);
  };

  page.dump = function () {
    return UTF8ToString(_solitaire_scene_dump());
  };

  // The data folder lives in IndexedDB: read it before the program starts, so the program finds
  // its database, settings and queue as it left them.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(storageRoot);
    FS.mount(IDBFS, {}, storageRoot);
    addRunDependency('solitaire-storage');
    FS.syncfs(true, function (error) {
      if (error) {
        page.storageError = String(error);
        console.warn('The browser gives this page no storage; the game will not be kept: ' + error);
        var status = document.getElementById('status');
        if (status) {
          status.textContent = 'This browser does not let the page keep the game: it starts anew on every visit.';
          status.hidden = false;
        }
      } else {
        page.storageReady = true;
        page.storedStamp = page.startedStamp = page.stamp();
      }
      removeRunDependency('solitaire-storage');
    });
  });

  // A new pixel ratio alone (another screen) may come without a resize event, which is what
  // makes the canvas take the page's size and ratio again: give it one, then tell the program
  // that its picture changed size although the page's did not.
  function watchPixelRatio() {
    var query = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    query.addEventListener('change', function () {
      window.dispatchEvent(new Event('resize'));
      if (running()) _solitaire_screen_changed();
      watchPixelRatio();
    }, { once: true });
  }
  watchPixelRatio();

  function running() {
    return Module.calledRun && !page.stoppedReason;
  }
  document.addEventListener('visibilitychange', function () {
    if (running()) _solitaire_visibility_changed(document.hidden ? 1 : 0);
  });
  window.addEventListener('pagehide', function () {
    if (running()) _solitaire_page_hidden();
  });

  // The back gesture (a step back in the page's history) is the device back key. A history step
  // of the page's own is armed with the player's input (browsers skip steps added without it) and
  // again after every back gesture: the game answers each one itself (it closes what is open and
  // on the table asks before leaving), and the page goes only when the player says "Yes" there.
  var armed = false;
  function arm() {
    if (armed || !running()) return;
    armed = true;
    history.pushState({ solitaireBack: true }, '');
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, arm, { capture: true, passive: true });
  });
  window.addEventListener('popstate', function () {
    if (!armed || !running()) return;
    armed = false;
    _solitaire_back_gesture();
    arm();
  });
  // While a screen or dialog is open (the program says so after every frame) the step stays armed.
  page.setOpen = function (open) {
    if (open) arm();
  };
  page.leave = function () {
    var steps = armed ? 2 : 1;
    armed = false;
    history.go(-steps);
  };

  // The safe area (a notch, rounded corners, a home bar) is read with the page's size; a change of
  // it alone (the browser's bars, a new cut-out) is passed on at once: the probe's padding is it.
  function watchSafeArea() {
    var probe = document.getElementById('safe-area');
    if (!probe || typeof ResizeObserver === 'undefined') return;
    new ResizeObserver(function () {
      if (running()) _solitaire_insets_changed();
    }).observe(probe, { box: 'border-box' });
  }
  watchSafeArea();
})();
