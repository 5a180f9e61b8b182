// Runs inside the module before main: the data folder on IndexedDB, written
// back after saves and whenever the page may go away, and the calls the page
// makes into the game.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // The first screen reads the saved record: main waits for the load, and
  // the load for this tab's turn to play (one game at a time, below).
  addRunDependency('dunvel-data');
  Module['dunvelHoldGame'](function () {
    FS.syncfs(true, function (error) {
      if (error) console.warn('saved data could not be read:', error);
      removeRunDependency('dunvel-data');
    });
  });
});

// One game at a time, as on the desktop: the tab holding the lock plays. A
// second one says the game is open in another tab and offers to play here;
// taking over asks the playing tab to stop, which it does at once (no frame
// and no write after), and it lets the lock go once its last write-back has
// ended, so this tab loads the saves after it.
(function () {
  var LOCK = 'dunvel-game';
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;
  var release = null;
  Module['dunvelStopped'] = false;

  function note(text, button, action) {
    var box = document.getElementById('dunvel-tabs');
    if (!box) {
      box = document.createElement('div');
      box.id = 'dunvel-tabs';
      box.setAttribute('role', 'alertdialog');
      box.style.cssText = 'position:fixed;inset:0;z-index:10;display:flex;flex-direction:column;' +
        'align-items:center;justify-content:center;gap:1.2em;background:#1d3b52;color:#fff;' +
        'font:20px sans-serif;text-align:center;padding:1em';
      document.body.appendChild(box);
    }
    box.textContent = '';
    var line = document.createElement('p');
    line.textContent = text;
    box.appendChild(line);
    if (button) {
      var b = document.createElement('button');
      b.textContent = button;
      b.style.cssText = 'font:inherit;padding:.5em 1.4em;border-radius:.6em;border:0;' +
        'background:#ffd54a;color:#1d3b52';
      b.addEventListener('click', action);
      box.appendChild(b);
    }
  }

  Module['dunvelHoldGame'] = function (start) {
    // Without the Web Locks API (a page not served securely) there is no
    // way to know of another tab: it plays.
    if (!navigator.locks || !window.AbortController) return start();
    function play() {
      var box = document.getElementById('dunvel-tabs');
      if (box) box.remove();
      start();
      return new Promise(function (resolve) {
        release = resolve;
      });
    }
    // A tab that was just closed or reloaded lets go a moment later.
    var waiting = new AbortController();
    var timer = setTimeout(function () {
      waiting.abort();
    }, 1500);
    navigator.locks.request(LOCK, { signal: waiting.signal }, function () {
      clearTimeout(timer);
      return play();
    }).catch(function (e) {
      if (e.name !== 'AbortError') return console.warn('no lock for the game:', e);
      note('The game is open in another tab.', 'Play here', function () {
        note('Waiting for the other tab to stop…');
        if (channel) channel.postMessage('take');
        navigator.locks.request(LOCK, play);
      });
    });
  };

  if (channel) {
    channel.onmessage = function (e) {
      if (e.data !== 'take' || !release || Module['dunvelStopped']) return;
      Module['dunvelStopped'] = true;
      if (Module['pauseMainLoop']) Module['pauseMainLoop']();
      note('The game is now played in another tab.', 'Play here', function () {
        location.reload();
      });
      Module['dunvelWhenWritten'](function () {
        release();
        release = null;
      });
    };
  }
})();

// The saves of this run, kept in synchronous storage as the game commits
// them (engine::web::journal) and folded into the file by the next load: the
// write-back to IndexedDB takes a second or more, a closed tab none.
(function () {
  var KEY = 'dunvel-journal';
  var stored = null;
  try {
    stored = JSON.parse(localStorage.getItem(KEY));
  } catch (e) {
    stored = null;
  }
  var seq = stored && typeof stored.seq === 'number' ? stored.seq : 0;
  Module['dunvelJournal'] = function (text) {
    if (Module['dunvelStopped']) return;
    seq += 1;
    try {
      localStorage.setItem(KEY, JSON.stringify({ seq: seq, text: text }));
    } catch (e) {
      console.warn('saves could not be kept in the journal:', e);
    }
  };
  Module['dunvelJournalText'] = function () {
    return stored && typeof stored.text === 'string' ? stored.text : '';
  };
  // Called when a write-back that began at journal `at` ended well.
  Module['dunvelJournalWritten'] = function (at) {
    if (at !== seq) return;
    try {
      localStorage.removeItem(KEY);
    } catch (e) {}
  };
  Module['dunvelJournalSeq'] = function () {
    return seq;
  };
})();

// The data packs the page fetches (index.html's makePacks) are written under
// /assets as each arrives; main waits for those the first screen needs.
Module['preRun'].push(function () {
  var packs = Module['dunvelPacks'];
  if (!packs) return;
  var running = false;
  Module['postRun'] = [].concat(Module['postRun'] || [], function () { running = true; });
  packs.attach(function (name, files, data) {
    var offset = 0;
    files.forEach(function (f) {
      var path = '/assets/' + f[0];
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, data.subarray(offset, offset + f[1]));
      offset += f[1];
    });
    if (running) Module['ccall']('engine_page_pack_arrived', null, [], []);
  });
  (Module['dunvelNeeded'] || []).forEach(function (name) {
    addRunDependency('pack-' + name);
    packs.whenArrived(name, function () {
      removeRunDependency('pack-' + name);
    });
  });
});

(function () {
  var syncing = false;
  var again = false;
  var written = [];
  // One write-back at a time; requests meanwhile make one more pass. A tab
  // whose game was taken over writes nothing more.
  Module['dunvelPersist'] = function () {
    if (Module['dunvelStopped']) again = false;
    if (Module['dunvelStopped'] && !syncing) return;
    if (syncing) {
      if (!Module['dunvelStopped']) again = true;
      return;
    }
    syncing = true;
    var at = Module['dunvelJournalSeq']();
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('saved data could not be written:', error);
      if (!error) Module['dunvelJournalWritten'](at);
      if (Module['onPersisted']) Module['onPersisted'](!error);
      if (again && !Module['dunvelStopped']) {
        again = false;
        Module['dunvelPersist']();
        return;
      }
      written.splice(0).forEach(function (f) {
        f();
      });
    });
  };
  // Runs `f` once no write-back runs or waits.
  Module['dunvelWhenWritten'] = function (f) {
    if (syncing || again) written.push(f);
    else f();
  };
  // Whether a write-back is running or asked for (the browser test waits
  // for it before reloading).
  Module['dunvelPersisting'] = function () {
    return syncing || again;
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module['dunvelPersist']();
  });
  window.addEventListener('pagehide', function () {
    Module['dunvelPersist']();
  });
})();

// The first touch, click or key lets the game open its sound (browsers
// allow none before one). Until the game runs there is nothing to tell.
Module['postRun'] = [].concat(Module['postRun'] || [], function () {
  var kinds = ['touchend', 'mousedown', 'keydown', 'pointerup'];
  function gesture() {
    kinds.forEach(function (k) {
      window.removeEventListener(k, gesture, true);
    });
    Module['ccall']('engine_page_gesture', null, [], []);
  }
  kinds.forEach(function (k) {
    window.addEventListener(k, gesture, true);
  });
});

// The page asks the game by name (engine::exposeToPage).
Module['ask'] = function (name) {
  return Module['ccall']('engine_page_ask', 'string', ['string'], [name]);
};
// Covered (portrait, hidden) or shown again.
Module['setBackground'] = function (inBackground) {
  Module['ccall']('engine_page_background', null, ['number'], [inBackground ? 1 : 0]);
};

// A touchcancel (a system gesture, a notification) takes fingers back. SDL
// would make a lift of it, which throws a pulled bottle, and would try to
// cancel an event that cannot be (a console error): the game hears of it
// here, in the capture phase, and the canvas's handler never does.
window.addEventListener('touchcancel', function (e) {
  if (!Module['calledRun']) return;
  e.stopPropagation();
  for (var i = 0; i < e.changedTouches.length; ++i) {
    Module['ccall']('engine_page_touch_cancel', null, ['number'], [e.changedTouches[i].identifier]);
  }
}, true);

// Fullscreen, turned sideways, is asked for on a touch (a browser allows it
// on nothing else): the first one, and again after the page comes back from
// a tab switch or the home gesture, which take it away. One the player left
// while the page stayed on screen (the browser's back gesture, the game's
// close button) is not asked for again.
(function () {
  var wanted = true;
  var hiddenAt = -Infinity;
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hiddenAt = performance.now();
  });
  document.addEventListener('fullscreenchange', function () {
    if (document.fullscreenElement) return;
    var leftAt = performance.now();
    // A page being hidden loses fullscreen just before or just after.
    setTimeout(function () {
      if (document.visibilityState === 'visible' && hiddenAt < leftAt - 1000) wanted = false;
    }, 500);
  });
  window.addEventListener('touchend', function () {
    var el = document.documentElement;
    if (!wanted || document.fullscreenElement || !el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      // Left while the request was on its way.
      if (!wanted) return document.exitFullscreen();
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }, function () {
      // Refused (a browser or frame without it): not asked again on every touch.
      wanted = false;
    }).catch(function () {});
  });
  Module['dunvelLeaveFullscreen'] = function () {
    wanted = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
  };
  // Whether fullscreen is on or would be asked for (the browser test reads it).
  Module['dunvelFullscreenWanted'] = function () {
    return wanted;
  };
})();

// The canvas's box on the page, in CSS pixels: its pixels follow at the
// device pixel ratio.
Module['resizeCanvas'] = function (width, height) {
  Module['ccall']('engine_page_resize', null, ['number', 'number'], [width, height]);
};

// A saved picture leaves the page: shared where the system takes files (a
// phone's share sheet), downloaded otherwise. 1 when it was handed over.
Module['dunvelOffer'] = function (path) {
  try {
    var name = path.split('/').pop();
    var bytes = FS.readFile(path);
    FS.unlink(path);
    var blob = new Blob([bytes], { type: 'image/png' });
    var file = typeof File === 'function' ? new File([blob], name, { type: 'image/png' }) : null;
    if (file && navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file] }).catch(function () {});
      return 1;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 10000);
    return 1;
  } catch (e) {
    console.warn('picture not handed over:', e);
    return 0;
  }
};

// A replay link leaves the page: the system's share sheet where there is one,
// else the clipboard. 1 shared, 2 copied, 0 neither.
Module['dunvelShareLink'] = function (url) {
  try {
    if (navigator.share) {
      navigator.share({ url: url }).catch(function () {});
      return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(url).catch(function (e) {
        console.warn('link not copied:', e);
      });
      return 2;
    }
    // Pages served without a secure origin have no clipboard object.
    var box = document.createElement('textarea');
    box.value = url;
    document.body.appendChild(box);
    box.select();
    var copied = document.execCommand('copy');
    box.remove();
    return copied ? 2 : 0;
  } catch (e) {
    console.warn('link not handed over:', e);
    return 0;
  }
};

// The game may start in steps, each a task of its own
// (engine::continueAfterPageTurn), so main returns before the game runs:
// what the page does once it runs (layout, the sound's gesture, the offline
// cache) waits for the game's loop.
(function () {
  var after = [].concat(Module['postRun'] || []);
  var mainEnded = false;
  var loopRuns = false;
  function go() {
    after.splice(0).forEach(function (f) {
      f(Module);
    });
  }
  Module['postRun'] = [function () {
    mainEnded = true;
    if (loopRuns || !Module['dunvelStartsInSteps']) go();
  }];
  Module['dunvelLoopRuns'] = function () {
    loopRuns = true;
    if (mainEnded) go();
  };
})();
