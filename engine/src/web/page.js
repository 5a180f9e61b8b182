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

// The page asks the game by name (engine::exposeToPage).
Module['ask'] = function (name) {
  return Module['ccall']('engine_page_ask', 'string', ['string'], [name]);
};
// Covered (portrait, hidden) or shown again.
Module['setBackground'] = function (inBackground) {
  Module['ccall']('engine_page_background', null, ['number'], [inBackground ? 1 : 0]);
};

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
