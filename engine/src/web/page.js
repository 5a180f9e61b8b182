// Runs inside the module before main: the data folder on IndexedDB, written
// back after saves and whenever the page may go away, and the calls the page
// makes into the game.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // The first screen reads the saved record: main waits for the load and the
  // journal's, and both for this tab's turn to play (one game at a time,
  // below).
  addRunDependency('dunvel-data');
  Module['dunvelHoldGame'](function () {
    var waiting = 2;
    function done() {
      if (--waiting > 0) return;
      Module['dunvelJournalSettle']();
      removeRunDependency('dunvel-data');
    }
    FS.syncfs(true, function (error) {
      if (error) console.warn('saved data could not be read:', error);
      done();
    });
    Module['dunvelJournalRead'](done);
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

  // The notes are drawn as the game's own screen: its home backdrop, its
  // notice box and font, its words (the English line is the dialog's
  // accessible name). The pictures come with the start pack, which a tab
  // that does not play still receives; until then, the page's colours.
  var look = null;
  function dress(box) {
    var packs = Module['dunvelPacks'];
    if (!packs) return;
    packs.whenArrived('start', function () {
      if (!look) {
        try {
          var url = function (name, type) {
            return URL.createObjectURL(new Blob([FS.readFile('/assets/' + name)], { type: type }));
          };
          look = { backdrop: url('home_bg.jpg', 'image/jpeg'), panel: url('home_tip_bg.png', 'image/png') };
          var face = new FontFace('dunvel-hei', FS.readFile('/assets/fonts/wqy-microhei-game.ttf').buffer);
          document.fonts.add(face);
          face.load().catch(function () {});
        } catch (e) {
          console.warn('the note keeps the page colours:', e);
          return;
        }
      }
      box.style.backgroundImage = 'url(' + look.backdrop + ')';
      var panel = box.firstChild;
      if (!panel) return;
      panel.style.borderImageSource = 'url(' + look.panel + ')';
      panel.style.background = 'none';
    });
  }

  function note(said, text, button, action) {
    var box = document.getElementById('dunvel-tabs');
    if (!box) {
      box = document.createElement('div');
      box.id = 'dunvel-tabs';
      box.setAttribute('role', 'alertdialog');
      // Laid out as the home screen in design points (480 to the height):
      // the notice box at the top, the button where the start button is.
      box.style.cssText = 'position:fixed;inset:0;z-index:10;background:#9fd3f0 center/cover no-repeat;' +
        'font:4.6vh dunvel-hei,"WenQuanYi Micro Hei",sans-serif;text-align:center';
      document.body.appendChild(box);
    }
    box.setAttribute('aria-label', said);
    box.textContent = '';
    // The home screen's notice box, stretched at its rounded edges.
    var line = document.createElement('p');
    line.textContent = text;
    line.style.cssText = 'position:absolute;left:50%;top:1.7vh;transform:translateX(-50%);margin:0;' +
      'box-sizing:border-box;width:min(133vh,96vw);min-height:25vh;display:flex;align-items:center;' +
      'justify-content:center;padding:1vh 3vh;color:#572409;background:#fff6df;' +
      'border:solid 4vh transparent;border-image:none 40 fill / 4vh stretch;border-radius:4vh';
    box.appendChild(line);
    if (button) {
      // As the game's orange buttons: a dark brown outline, one highlight.
      var b = document.createElement('button');
      b.textContent = button;
      b.setAttribute('aria-label', 'Play here');
      b.style.cssText = 'position:absolute;left:50%;bottom:10.8vh;transform:translateX(-50%);' +
        'font:inherit;font-size:6vh;width:44vh;height:20vh;border-radius:3vh;color:#572409;' +
        'border:0.8vh solid #5a3410;background:linear-gradient(#ffc266 0 45%,#f59b2f 55%);' +
        'box-shadow:inset 0 -1vh 0 rgba(90,52,16,.25);cursor:pointer';
      b.addEventListener('click', action);
      box.appendChild(b);
    }
    dress(box);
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
      note('The game is open in another tab.', '游戏已经在另一个标签页里打开了。', '在这里玩', function () {
        note('Waiting for the other tab to stop.', '正在等另一个标签页停下……');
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
      note('The game is now played in another tab.', '游戏已经在另一个标签页里接着玩了。', '在这里玩', function () {
        location.reload();
      });
      Module['dunvelWhenWritten'](function () {
        release();
        release = null;
      });
    };
  }
})();

// The saves of this run, kept as the game commits them (engine::web::journal)
// and folded into the file by the next load, in two places: localStorage,
// which a closed tab keeps, and IndexedDB written with strict durability,
// which a killed browser keeps too (Chromium writes localStorage to disk
// late). The write-back to the data folder takes a second or more.
// An entry holds every value committed in its run under a number that only
// grows: the newest holds the values of any older one, and folding it again
// sets the same values. Each write-back notes in the data folder the number
// it holds, so an entry at or below it (one whose removal a killed browser
// never wrote) is not folded over newer values.
(function () {
  var KEY = 'dunvel-journal';
  var MARK = '/data/journal-mark';
  var STORE = 'saves';
  var entries = [];
  var newest = null;
  var seq = 0;
  // The highest entry the file is known to hold.
  var held = 0;
  var db = null;
  function take(entry, where) {
    if (entry === null || entry === undefined) return;
    if (typeof entry === 'object' && typeof entry.seq === 'number' && typeof entry.text === 'string') {
      entries.push({ seq: entry.seq, text: entry.text, where: where });
    } else {
      console.warn('the journal of saves in ' + where + ' is not readable; left out');
    }
  }
  try {
    take(JSON.parse(localStorage.getItem(KEY)), 'localStorage');
  } catch (e) {
    console.warn('the journal of saves in localStorage is not readable; left out');
  }
  Module['dunvelJournalRead'] = function (done) {
    var open;
    try {
      open = indexedDB.open(KEY, 1);
    } catch (e) {
      return done();
    }
    open.onupgradeneeded = function () {
      open.result.createObjectStore(STORE);
    };
    open.onerror = function () {
      console.warn('the journal of saves in IndexedDB cannot be opened:', open.error);
      done();
    };
    open.onsuccess = function () {
      db = open.result;
      try {
        var get = db.transaction(STORE).objectStore(STORE).get(KEY);
        get.onsuccess = function () {
          take(get.result, 'IndexedDB');
          done();
        };
        get.onerror = function () {
          console.warn('the journal of saves in IndexedDB cannot be read:', get.error);
          done();
        };
      } catch (e) {
        console.warn('the journal of saves in IndexedDB cannot be read:', e);
        done();
      }
    };
  };
  // Once the data folder is loaded: what is not in the file yet.
  Module['dunvelJournalSettle'] = function () {
    var mark = 0;
    try {
      mark = Number(FS.readFile(MARK, { encoding: 'utf8' })) || 0;
    } catch (e) {
      mark = 0;
    }
    seq = mark;
    held = mark;
    entries.forEach(function (e) {
      seq = Math.max(seq, e.seq);
      if (e.seq > mark && (!newest || e.seq > newest.seq)) newest = e;
      // The file holds it: nothing will be written to clear it.
      if (e.seq <= mark) forget(e.where);
    });
  };
  function forget(where) {
    try {
      if (where === 'localStorage') localStorage.removeItem(KEY);
      else if (db) db.transaction(STORE, 'readwrite').objectStore(STORE).delete(KEY);
    } catch (e) {}
  }
  Module['dunvelJournal'] = function (text) {
    if (Module['dunvelStopped']) return;
    seq += 1;
    var entry = { seq: seq, text: text };
    try {
      localStorage.setItem(KEY, JSON.stringify(entry));
    } catch (e) {
      console.warn('saves could not be kept in the journal:', e);
    }
    if (!db) return;
    try {
      var t = db.transaction(STORE, 'readwrite', { durability: 'strict' });
      t.objectStore(STORE).put(entry, KEY);
      t.onerror = function () {
        console.warn('saves could not be kept in the journal:', t.error);
      };
    } catch (e) {
      console.warn('saves could not be kept in the journal:', e);
    }
  };
  Module['dunvelJournalText'] = function () {
    return newest ? newest.text : '';
  };
  // Before a write-back: the number it will hold, noted in the folder.
  Module['dunvelJournalMark'] = function () {
    if (seq > 0) FS.writeFile(MARK, String(seq));
    return seq;
  };
  // Called when a write-back that began at journal `at` ended well.
  Module['dunvelJournalWritten'] = function (at) {
    held = Math.max(held, at);
    if (at !== seq) return;
    forget('localStorage');
    forget('IndexedDB');
  };
  // A tab closed just before this one opened may have its last entry stored
  // late, over the removal above: one the file holds already goes too.
  window.addEventListener('storage', function (e) {
    if (e.key !== KEY || !e.newValue || Module['dunvelStopped']) return;
    try {
      if (JSON.parse(e.newValue).seq <= held) localStorage.removeItem(KEY);
    } catch (error) {}
  });
})();

// The data packs the page fetches (index.html's makePacks) are written under
// /assets as each arrives; main waits for those the first screen needs.
Module['preRun'].push(function () {
  var packs = Module['dunvelPacks'];
  if (!packs) return;
  var running = false;
  Module['postRun'] = [].concat(Module['postRun'] || [], function () { running = true; });
  // A pack is laid out in slices of a few milliseconds, each a task of its
  // own, so one arriving while the game plays never holds a frame back. The
  // files keep the pack's bytes (no copy); a pack is whole before the game
  // hears of it.
  var queue = [];
  function layOut() {
    var until = performance.now() + 6;
    while (queue.length && performance.now() < until) {
      var job = queue[0];
      var f = job.files[job.next++];
      var path = '/assets/' + f[0];
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, job.data.subarray(job.offset, job.offset + f[1]), { canOwn: true });
      job.offset += f[1];
      if (job.next < job.files.length) continue;
      queue.shift();
      job.done();
      if (running) Module['ccall']('engine_page_pack_arrived', null, [], []);
    }
    if (queue.length) setTimeout(layOut, 0);
  }
  packs.attach(function (name, files, data, done) {
    queue.push({ files: files, data: data, next: 0, offset: 0, done: done });
    if (queue.length === 1) setTimeout(layOut, 0);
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
    var at = Module['dunvelJournalMark']();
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

// Fingers on the canvas reach the game at the browser's fractions of a CSS
// pixel, as fractions of the canvas's box. SDL's own handlers (taken off at
// start) round them to whole pixels, which moves a pull by up to a pixel at
// each end: the same pull would aim otherwise than headless or in a replay.
(function () {
  var phases = { touchstart: 0, touchmove: 1, touchend: 2 };
  Object.keys(phases).forEach(function (type) {
    window.addEventListener(type, function (e) {
      var canvas = document.getElementById('canvas');
      if (!Module['calledRun'] || !canvas || e.target !== canvas) return;
      // Nor scrolling, nor a mouse made of the finger.
      e.preventDefault();
      var box = canvas.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0) return;
      for (var i = 0; i < e.changedTouches.length; ++i) {
        var t = e.changedTouches[i];
        Module['ccall']('engine_page_touch', null, ['number', 'number', 'number', 'number'],
          [phases[type], t.identifier, (t.clientX - box.left) / box.width, (t.clientY - box.top) / box.height]);
      }
    }, { capture: true, passive: false });
  });
})();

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
