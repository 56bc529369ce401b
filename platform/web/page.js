// The page's side of the web build, run inside the program's module before the program starts
// (--pre-js). It keeps the data folder in the browser's storage (IDBFS on IndexedDB), gives the
// program its arguments from the page's address, passes the page's life (hidden, shown, left,
// the back gesture) to the program, and keeps frame statistics.
//
// Page address parameters: ?seed=N fixes the random seed (repeatable runs, as --seed on the
// desktop); ?deal=N (with &draw=3 for draw three) deals that winnable deal, as a friend's link
// asks.
(function () {
  'use strict';
  var storageRoot = '/persistent';
  var params = new URLSearchParams(window.location.search);
  var shell = window.solitaireShell || {
    status: function () {}, hideStatus: function () {}, notice: function () {}, hideNotice: function () {},
  };
  Module.arguments = ['--data-dir', storageRoot + '/solitaire'];
  if (params.has('seed')) Module.arguments.push('--seed', params.get('seed'));
  dealFromAddress(params);

  var page = {
    storageReady: false,
    storageError: null,
    syncAgain: false,
    syncCount: 0,
    // Frame statistics: the start and the end of the first frame (the table is drawn and takes
    // input from then on) and the last frames' intervals and work.
    firstFrameAt: 0,
    playableAt: 0,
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

  var noStorageNotice = 'This browser does not let the page keep the game: it starts anew on every visit.';
  var cannotSaveNotice = 'The game cannot be saved in this browser now. Play on: it is kept in memory ' +
    'and saved as soon as the browser has room for it again.';

  // Copies the data folder to the browser's storage when anything in it changed since the last
  // copy. One copy at a time while the page lives; a change during a copy is copied after it.
  // When the page goes (`urgent`), the newest state is copied at once, beside a copy in flight:
  // the storage runs the copies in order, so the last one wins. A copy that fails (a full
  // storage quota) is said once and tried again every few seconds until one succeeds; each copy
  // takes every file that differs, so what was kept in memory meanwhile is then saved whole.
  page.inFlight = 0;
  page.storedStamp = '';
  page.startedStamp = '';
  page.saveFailing = false;
  page.pendingStores = [];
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
    var finished = false;
    function finish(error) {
      if (finished) return;
      finished = true;
      page.pendingStores.splice(page.pendingStores.indexOf(finish), 1);
      page.inFlight--;
      if (error) storeFailed(stamp, error);
      else storeSucceeded(stamp);
      if (page.syncAgain && page.inFlight === 0) {
        page.syncAgain = false;
        page.storeFiles(false);
      }
    }
    page.pendingStores.push(finish);
    FS.syncfs(false, finish);
  };

  function storeFailed(stamp, error) {
    if (page.startedStamp === stamp) page.startedStamp = page.storedStamp;
    page.storageError = String(error);
    if (!page.saveFailing) {
      page.saveFailing = true;
      console.warn('The game could not be saved in this browser: ' + error);
      shell.notice(cannotSaveNotice);
    }
    if (!page.retryTimer) {
      page.retryTimer = setTimeout(function () {
        page.retryTimer = 0;
        page.storeFiles(false);
      }, 3000);
    }
  }

  function storeSucceeded(stamp) {
    page.storedStamp = stamp;
    page.syncCount++;
    if (page.saveFailing) {
      page.saveFailing = false;
      page.storageError = null;
      shell.hideNotice(cannotSaveNotice);
    }
  }

  // A write that the storage refuses as a whole (its quota is full) ends its transaction with an
  // abort, which the file system's copy does not hear of: every copy in flight counts as failed.
  function watchAborts(database) {
    var open = database.transaction;
    database.transaction = function () {
      var transaction = open.apply(database, arguments);
      transaction.addEventListener('abort', function () {
        var error = transaction.error || new Error('the write was aborted');
        page.pendingStores.slice().forEach(function (finish) { finish(error); });
      });
      return transaction;
    };
  }

  page.frameDone = function (startMs, workMs) {
    if (!page.firstFrameAt) {
      page.firstFrameAt = startMs;
      page.playableAt = startMs + workMs;
      // The loading text goes with the first frame; a notice stays until the player taps it.
      if (!page.stoppedReason) shell.hideStatus();
      if (shell.onFirstFrame) shell.onFirstFrame();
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

  page.stopped = function (reason, actions) {
    page.stoppedReason = reason;
    shell.status(reason, actions);
  };
  // The program could not start or stopped on an error: the console has the details.
  page.failed = function () {
    page.stoppedReason = 'failed';
    var text = 'The game stopped after an error. Try again: the game played so far is kept.';
    if (shell.fail) shell.fail(text);
    else shell.status(text);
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
  // its database, settings and queue as it left them. The game is this tab's first (see
  // playHere); without IndexedDB it is played from memory. The read starts with the script (the
  // file system is there before the program), while the program is still on its way.
  Module.onRuntimeInitialized = function () { performance.mark('solitaire-main'); };
  Module.preInit = [function () {
    performance.mark('solitaire-storage-start');
    FS.mkdir(storageRoot);
    addRunDependency('solitaire-storage');
    playHere(function () {
      var hasStorage = false;
      try {
        hasStorage = typeof indexedDB !== 'undefined' && !!indexedDB;
      } catch (error) {}
      if (!hasStorage) {
        noStorage('no IndexedDB');
        removeRunDependency('solitaire-storage');
        return;
      }
      FS.mount(IDBFS, {}, storageRoot);
      FS.syncfs(true, function (error) {
        if (error) {
          noStorage(error);
        } else {
          page.storageReady = true;
          page.storedStamp = page.startedStamp = page.stamp();
          var database = IDBFS.dbs && IDBFS.dbs[storageRoot];
          if (database) watchAborts(database);
        }
        performance.mark('solitaire-storage-read');
        removeRunDependency('solitaire-storage');
      });
    });
  }];

  function noStorage(reason) {
    page.storageError = String(reason);
    console.warn('The browser gives this page no storage; the game will not be kept: ' + reason);
    shell.notice(noStorageNotice);
  }

  // One game across the tabs of this page: the tab that holds the lock plays; a later tab offers
  // to play here, and when the player takes it the first tab saves, stops and says so. Browsers
  // without Web Locks let every tab play.
  var lockName = 'solitaire-game';
  var takeOverKey = 'solitaire-play-here';
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('solitaire-tabs') : null;
  var releaseLock = null;
  // The lock's callback: with the lock, `then` runs and the lock is held until released; without
  // it (another tab has it), `otherwise` runs.
  function holdLock(then, otherwise) {
    return function (lock) {
      if (!lock) {
        otherwise();
        return undefined;
      }
      then();
      return new Promise(function (resolve) { releaseLock = resolve; });
    };
  }
  function playHere(start) {
    if (!navigator.locks || !channel) {
      start();
      return;
    }
    var takeOver = function () {
      shell.status('Loading the game…');
      channel.postMessage({ type: 'play-here' });
      navigator.locks.request(lockName, holdLock(start, function () {}));
    };
    var asked = false;
    try {
      asked = sessionStorage.getItem(takeOverKey) === '1';
      sessionStorage.removeItem(takeOverKey);
    } catch (error) {}
    if (asked) {
      takeOver();
      return;
    }
    navigator.locks.request(lockName, { ifAvailable: true }, holdLock(start, function () {
      page.elsewhere = true;
      shell.status('The game is open in another tab.', [['Play here', takeOver]]);
    }));
  }
  if (channel) {
    channel.addEventListener('message', function (event) {
      if (!event.data || event.data.type !== 'play-here' || !releaseLock) return;
      // Everything saved first: the other tab reads the storage once it has the lock.
      if (running()) _solitaire_page_yield();
      page.stopped('The game is now played in another tab.', [['Play here', function () {
        try {
          sessionStorage.setItem(takeOverKey, '1');
        } catch (error) {}
        location.reload();
      }]]);
      (function release() {
        if (page.inFlight > 0) {
          setTimeout(release, 50);
          return;
        }
        var done = releaseLock;
        releaseLock = null;
        done();
      })();
    });
  }

  // A friend's link (?deal=N&draw=1|3): the program deals it at its start; the address loses it,
  // so that a reload resumes the game instead of dealing the deal again.
  function dealFromAddress(params) {
    if (!params.has('deal')) return;
    var deal = params.get('deal');
    if (/^[0-9]{1,10}$/.test(deal) && Number(deal) >= 1 && Number(deal) <= 2147483647) {
      Module.arguments.push('--deal', String(Number(deal)));
      if (params.get('draw') === '3' || params.get('draw') === '1') Module.arguments.push('--draw', params.get('draw'));
    } else {
      shell.notice('This link names no deal of the game (' + deal + '): you play your own game.');
    }
    params.delete('deal');
    params.delete('draw');
    var rest = params.toString();
    history.replaceState(history.state, '', location.pathname + (rest ? '?' + rest : '') + location.hash);
  }

  // The link to a deal, handed to the system's share sheet where the browser has one, else
  // copied; the page says which.
  page.share = function (title, url) {
    if (navigator.share) {
      navigator.share({ title: title, url: url }).catch(function (error) {
        if (error && error.name !== 'AbortError') copyLink(url);
      });
      return;
    }
    copyLink(url);
  };
  function copyLink(url) {
    var copied = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard.writeText(url) : Promise.reject();
    copied.then(function () {
      shell.notice('The link to this deal is copied: ' + url);
    }, function () {
      shell.notice('Send this link to a friend: ' + url);
    });
  }
  // The address of this page without its parameters: where a friend's link points.
  page.address = function () {
    return location.origin + location.pathname;
  };

  // A short buzz where the phone has a vibrator and the browser lets the page use it.
  page.vibrate = function (milliseconds) {
    if (typeof navigator.vibrate === 'function') {
      try {
        navigator.vibrate(milliseconds);
        page.vibrations = (page.vibrations || 0) + 1;
      } catch (error) {}
    }
  };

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
