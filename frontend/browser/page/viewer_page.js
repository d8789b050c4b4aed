// The page's side of the viewer's module, appended to the module's JavaScript: a run of
// the viewer on one file in an instance of its own, the whole-picture view's tiles and
// PNG, and the page that holds them. The Node tests drive the same runs.
var xbViewer = (function () {
  'use strict';

  // One run: `run` has wasmBinary, args, files ({name: Uint8Array}), still, and the
  // callbacks showFrame(rgba, width, height), onWait(), onOutput(stream, bytes) and
  // onExit(code). The result is the module, to hand keys to.
  function startRun(run) {
    var module = {
      wasmBinary: run.wasmBinary,
      arguments: run.args,
      stillFrames: run.still,
      showFrame: run.showFrame,
      onWait: run.onWait,
      preRun: [function () {
        var FS = module.FS;
        FS.init(function () { return null; },
                function (byte) { if (byte !== null) run.onOutput(1, byte); },
                function (byte) { if (byte !== null) run.onOutput(2, byte); });
        Object.keys(run.files).forEach(function (name) { FS.writeFile(name, run.files[name]); });
      }],
      onExit: function (code) { run.onExit(code); },
      // The end of a run ends neither the page nor a Node process that holds it.
      quit: function (code, toThrow) { throw toThrow; },
      onAbort: function (what) { run.onExit(-1, String(what)); },
    };
    createViewer(module);
    return module;
  }

  // A DOM key press for the viewer: 0 not its key, 1 a key, 2 Ctrl+Break, 3 fullscreen.
  var encoder = new TextEncoder();
  function keyDown(module, event) {
    if (!module._BrowserKeyDown) return 0;
    var text = module._BrowserKeyText();
    [event.key, event.code || ''].forEach(function (value, i) {
      var bytes = encoder.encode(value).subarray(0, 31);
      module.HEAPU8.set(bytes, text + 32 * i);
      module.HEAPU8[text + 32 * i + bytes.length] = 0;
    });
    var action = module._BrowserKeyDown(event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0,
                                        event.altKey ? 1 : 0);
    if ((action === 1 || action === 2) && module.wakeViewer) module.wakeViewer();
    return action;
  }

  function breakRun(module) {
    if (!module._BrowserBreak) return;
    module._BrowserBreak();
    if (module.wakeViewer) module.wakeViewer();
  }

  // Wheel notches away from the user; true when the screen scrolled.
  function wheel(module, notches) {
    if (!module._BrowserWheel || !module._BrowserWheel(notches)) return false;
    if (module.wakeViewer) module.wakeViewer();
    return true;
  }

  // The whole picture as xb2png renders it, in an instance that runs no main. The
  // result has width, height, rowBytes, lineRows, lines, colours (0xRRGGBB) and
  // renderLines(first, count): packed 4-bit rows, or null; or message when it failed.
  function openWholePicture(wasmBinary, name, bytes, ice, dots, scale) {
    return createViewer({ wasmBinary: wasmBinary, noInitialRun: true }).then(function (m) {
      m.FS.writeFile(name, bytes);
      var message = m.ccall('PageOpenPicture', 'string', ['string', 'number', 'number', 'number'],
                            [name, ice ? 1 : 0, dots, scale]);
      if (message) return { message: message };
      var size = new Uint32Array(m.HEAPU8.buffer, m._PagePictureSize(), 21).slice();
      var picture = { width: size[0], height: size[1], rowBytes: size[2], lineRows: size[3],
                      lines: size[4], colours: Array.prototype.slice.call(size, 5, 21) };
      picture.renderLines = function (first, count) {
        var at = m._PageRenderLines(first, count);
        if (!at) return null;
        return m.HEAPU8.slice(at, at + count * picture.lineRows * picture.rowBytes);
      };
      return picture;
    });
  }

  // Packed rows of a picture as RGBA, columns `left` to `left + width`.
  function rowsToRgba(picture, rows, rowCount, left, width) {
    var rgba = new Uint8ClampedArray(width * rowCount * 4);
    var o = 0;
    for (var y = 0; y < rowCount; ++y) {
      var base = y * picture.rowBytes;
      for (var x = left; x < left + width; ++x) {
        var byte = rows[base + (x >> 1)];
        var c = picture.colours[(x & 1) ? byte & 15 : byte >> 4];
        rgba[o++] = c >> 16; rgba[o++] = (c >> 8) & 255; rgba[o++] = c & 255; rgba[o++] = 255;
      }
    }
    return rgba;
  }

  var crcTable = null;
  function crc32(bytes, crc) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (var n = 0; n < 256; ++n) {
        var c = n;
        for (var k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    for (var i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 255] ^ (crc >>> 8);
    return crc;
  }

  function chunk(type, data) {
    var out = new Uint8Array(12 + data.length);
    var view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (var i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, (crc32(out.subarray(4, 8 + data.length), 0xFFFFFFFF) ^ 0xFFFFFFFF) >>> 0);
    return out;
  }

  // The PNG xb2png writes: 16 colours indexed, 4 bits a pixel, rows unfiltered; deflated
  // by the browser's own compression stream. Resolves to a Blob.
  function wholePicturePng(picture, linesPerBand) {
    var header = new Uint8Array(13);
    var view = new DataView(header.buffer);
    view.setUint32(0, picture.width);
    view.setUint32(4, picture.height);
    header.set([4, 3, 0, 0, 0], 8);
    var palette = new Uint8Array(48);
    picture.colours.forEach(function (c, i) { palette.set([c >> 16, (c >> 8) & 255, c & 255], 3 * i); });
    var stream = new CompressionStream('deflate');
    var writer = stream.writable.getWriter();
    var parts = [new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                 chunk('PLTE', palette)];
    var read = new Response(stream.readable).arrayBuffer();
    var written = (async function () {
      for (var first = 0; first < picture.lines; first += linesPerBand) {
        var count = Math.min(linesPerBand, picture.lines - first);
        var rows = picture.renderLines(first, count);
        if (!rows) throw new Error('the picture could not be read');
        var rowCount = count * picture.lineRows;
        var filtered = new Uint8Array(rowCount * (picture.rowBytes + 1));
        for (var y = 0; y < rowCount; ++y) {
          filtered.set(rows.subarray(y * picture.rowBytes, (y + 1) * picture.rowBytes),
                       y * (picture.rowBytes + 1) + 1);
        }
        await writer.write(filtered);
      }
      await writer.close();
    })();
    return Promise.all([written, read]).then(function (results) {
      parts.push(chunk('IDAT', new Uint8Array(results[1])), chunk('IEND', new Uint8Array(0)));
      return new Blob(parts, { type: 'image/png' });
    });
  }

  return { startRun: startRun, keyDown: keyDown, breakRun: breakRun, wheel: wheel,
           openWholePicture: openWholePicture, rowsToRgba: rowsToRgba,
           wholePicturePng: wholePicturePng };
})();

if (typeof module === 'object' && module.exports) module.exports.xbViewer = xbViewer;
if (typeof document === 'object' && document.getElementById('xb-page')) xbStartPage();

// The page: files from the picker, a drop or ?file=, one viewer run at a time, the
// screen drawn at whole scales, the whole-picture view below it.
function xbStartPage() {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var params = new URLSearchParams(location.search);
  var still = params.has('still');
  var wasmBinary = fetch('vistrel.wasm').then(function (r) { return r.arrayBuffer(); });
  var files = [];  // {name, bytes}
  var current = -1;
  var run = null;  // the running module
  var starts = 0;  // files started, so that only the last one chosen runs
  var screen = $('screen'), canvas = $('canvas'), context = canvas.getContext('2d');
  // The console's bytes, shown when the run waits or ends: a page update for every
  // byte would cost more than the run.
  var consoleBytes = [];
  function showConsole() {
    $('console').textContent = new TextDecoder().decode(new Uint8Array(consoleBytes));
  }
  // What the page has shown, for the tests and benchmarks that drive it: when the first
  // frame came, how long each key took to its frame, the key waits and the exit code of
  // the current run.
  var shown = window.xbPage = { firstFrame: 0, keyToFrame: [], waits: 0, exitCode: null };
  var keyAt = 0;

  function fitCanvas() {
    if (!canvas.width) return;
    var scale = Math.max(1, Math.floor(Math.min(screen.clientWidth / canvas.width,
                                                screen.clientHeight / canvas.height)));
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
  }
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);

  function showFrame(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fitCanvas();
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    var now = performance.now();
    if (!shown.firstFrame) shown.firstFrame = now;
    if (keyAt) shown.keyToFrame.push(now - keyAt);
    keyAt = 0;
  }

  // Format options for the art kinds the viewer converts, by the name's ending.
  function formatArgs(name) {
    var ending = name.toLowerCase().split('.').pop();
    var kinds = { ans: 'ans', asc: 'ans', diz: 'ans', nfo: 'ans', bin: 'bin', adf: 'adf' };
    return kinds[ending] ? ['--format=' + kinds[ending]] : [];
  }

  function startFile(index) {
    current = index;
    var file = files[index];
    Array.prototype.forEach.call($('files').children, function (item, i) {
      item.className = i === index ? 'current' : '';
    });
    consoleBytes = [];
    $('console').textContent = '';
    $('status').textContent = 'Showing ' + file.name;
    shown.waits = 0;
    shown.exitCode = null;
    // The run of the file shown before ends as at a Ctrl+Break; only the newest draws.
    if (run) xbViewer.breakRun(run);
    run = null;
    var start = ++starts;
    wasmBinary.then(function (binary) {
      if (start !== starts) return;  // another file was chosen meanwhile
      var mine = xbViewer.startRun({
        wasmBinary: binary,
        args: formatArgs(file.name).concat([file.name]),
        files: (function () { var f = {}; f[file.name] = file.bytes; return f; })(),
        still: still,
        showFrame: function (rgba, w, h) { if (run === mine) showFrame(rgba, w, h); },
        onWait: function () {
          if (run !== mine) return;
          showConsole();
          shown.waits++;
        },
        onOutput: function (stream, byte) { if (run === mine) consoleBytes.push(byte); },
        onExit: function (code, why) {
          if (run !== mine) return;
          showConsole();
          shown.exitCode = code;
          $('status').textContent = file.name + ': the viewer ended with exit code ' + code +
              (why ? ' (' + why + ')' : '');
        },
      });
      run = mine;
      canvas.focus();
    });
    showWholePicture();
  }

  function addFiles(list) {
    var first = files.length;
    list.forEach(function (f) {
      files.push(f);
      var item = document.createElement('li');
      item.textContent = f.name;
      item.addEventListener('click', function () { startFile(files.indexOf(f)); });
      $('files').appendChild(item);
    });
    if (list.length) startFile(first);
  }

  function readFiles(fileList) {
    Promise.all(Array.prototype.map.call(fileList, function (f) {
      return f.arrayBuffer().then(function (b) { return { name: f.name, bytes: new Uint8Array(b) }; });
    })).then(addFiles);
  }

  function step(by) {
    if (files.length) startFile((current + by + files.length) % files.length);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else screen.requestFullscreen();
  }

  $('picker').addEventListener('change', function () { readFiles(this.files); });
  document.addEventListener('dragover', function (e) { e.preventDefault(); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    readFiles(e.dataTransfer.files);
  });
  $('previous').addEventListener('click', function () { step(-1); });
  $('next').addEventListener('click', function () { step(1); });
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('break').addEventListener('click', function () { if (run) xbViewer.breakRun(run); });

  // Keys go to the viewer while the screen has the focus; Alt+PageDown and Alt+PageUp
  // step through the files.
  canvas.addEventListener('keydown', function (e) {
    if (e.altKey && (e.key === 'PageDown' || e.key === 'PageUp')) {
      e.preventDefault();
      step(e.key === 'PageDown' ? 1 : -1);
      return;
    }
    if (!run) return;
    keyAt = e.timeStamp;  // when the key reached the page
    var action = xbViewer.keyDown(run, e);
    if (action === 0) {
      keyAt = 0;
      return;
    }
    e.preventDefault();
    if (action === 3) toggleFullscreen();
  });
  var wheelLeft = 0;
  canvas.addEventListener('wheel', function (e) {
    if (!run) return;
    wheelLeft += e.deltaMode === 0 ? e.deltaY / 100 : e.deltaY / 3;
    var notches = Math.trunc(wheelLeft);
    if (notches === 0 || xbViewer.wheel(run, -notches)) e.preventDefault();
    wheelLeft -= notches;
  }, { passive: false });

  // The whole-picture view: tiles of at most 4096 pixels a side, drawn as they near
  // the visible part of the page.
  var tileSide = 4096;
  var whole = null;
  var observer = new IntersectionObserver(function (entries) {
    entries.forEach(function (entry) {
      if (entry.isIntersecting && entry.target.drawTile) {
        entry.target.drawTile();
        entry.target.drawTile = null;
        observer.unobserve(entry.target);
      }
    });
  }, { rootMargin: '2000px' });

  function wholeOptions() {
    return { ice: $('ice').checked, dots: Number($('dots').value), scale: Number($('scale').value) };
  }

  function showWholePicture() {
    var file = files[current];
    var tiles = $('tiles');
    tiles.textContent = '';
    $('whole-message').textContent = '';
    whole = null;
    if (!file) return;
    var o = wholeOptions();
    wasmBinary.then(function (binary) {
      return xbViewer.openWholePicture(binary, file.name, file.bytes, o.ice, o.dots, o.scale);
    }).then(function (picture) {
      if (files[current] !== file) return;
      if (picture.message) {
        $('whole-message').textContent = picture.message;
        return;
      }
      whole = picture;
      var bandLines = Math.max(1, Math.floor(tileSide / picture.lineRows));
      for (var first = 0; first < picture.lines; first += bandLines) {
        var count = Math.min(bandLines, picture.lines - first);
        var band = document.createElement('div');
        band.className = 'band';
        for (var left = 0; left < picture.width; left += tileSide) {
          var tile = document.createElement('canvas');
          tile.width = Math.min(tileSide, picture.width - left);
          tile.height = count * picture.lineRows;
          tile.dataset.top = first * picture.lineRows;
          tile.dataset.left = left;
          tile.drawTile = drawTile.bind(null, picture, tile, first, count, left);
          band.appendChild(tile);
          observer.observe(tile);
        }
        tiles.appendChild(band);
      }
    });
  }

  function drawTile(picture, tile, first, count, left) {
    if (whole !== picture) return;
    var rows = picture.renderLines(first, count);
    if (!rows) {
      $('whole-message').textContent = files[current].name + ': the picture could not be read';
      return;
    }
    var rgba = xbViewer.rowsToRgba(picture, rows, tile.height, left, tile.width);
    tile.getContext('2d').putImageData(new ImageData(rgba, tile.width, tile.height), 0, 0);
    tile.dataset.drawn = 'yes';
  }

  ['ice', 'dots', 'scale'].forEach(function (id) { $(id).addEventListener('change', showWholePicture); });
  $('save').addEventListener('click', function () {
    if (!whole) return;
    var name = files[current].name.replace(/\.[^.]*$/, '') + '.png';
    xbViewer.wholePicturePng(whole, 256).then(function (blob) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    });
  });

  // ?file=NAME, as often as there are files, served beside the page.
  var named = params.getAll('file');
  if (named.length) {
    Promise.all(named.map(function (name) {
      return fetch(name).then(function (r) {
        if (!r.ok) throw new Error(name + ': ' + r.status + ' ' + r.statusText);
        return r.arrayBuffer();
      }).then(function (b) { return { name: name.split('/').pop(), bytes: new Uint8Array(b) }; });
    })).then(addFiles, function (error) { $('status').textContent = String(error.message); });
  }
}
