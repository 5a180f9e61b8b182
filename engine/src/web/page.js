// Runs inside the module before main: the data folder on IndexedDB, written
// back after saves and whenever the page may go away, and the calls the page
// makes into the game.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // The first screen reads the saved record: main waits for the load.
  addRunDependency('dunvel-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('saved data could not be read:', error);
    removeRunDependency('dunvel-data');
  });
});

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
  // One write-back at a time; requests meanwhile make one more pass.
  Module['dunvelPersist'] = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('saved data could not be written:', error);
      if (Module['onPersisted']) Module['onPersisted'](!error);
      if (again) {
        again = false;
        Module['dunvelPersist']();
      }
    });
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
