// PNG files read back to RGBA for the web tests: the native snapshots, xb2png's images
// and the page's own. Non-interlaced 8-bit grey, RGB and RGBA, and palette images of 1
// to 8 bits, as the programs write them.
'use strict';
const zlib = require('zlib');

function unfilter(data, rowCount, rowBytes, pixelBytes) {
  const rows = Buffer.alloc(rowCount * rowBytes);
  for (let y = 0; y < rowCount; ++y) {
    const type = data[y * (rowBytes + 1)];
    const src = data.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
    const out = rows.subarray(y * rowBytes, (y + 1) * rowBytes);
    const up = y > 0 ? rows.subarray((y - 1) * rowBytes, y * rowBytes) : Buffer.alloc(rowBytes);
    for (let x = 0; x < rowBytes; ++x) {
      const a = x >= pixelBytes ? out[x - pixelBytes] : 0;
      const b = up[x];
      const c = x >= pixelBytes ? up[x - pixelBytes] : 0;
      let predictor = 0;
      if (type === 1) predictor = a;
      else if (type === 2) predictor = b;
      else if (type === 3) predictor = (a + b) >> 1;
      else if (type === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (type !== 0) throw new Error('bad PNG filter ' + type);
      out[x] = (src[x] + predictor) & 255;
    }
  }
  return rows;
}

// {width, height, rgba} of a PNG file's bytes.
function readPng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let at = 8, width = 0, height = 0, depth = 0, type = 0, palette = null;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const name = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (name === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      type = data[9];
      if (data[12] !== 0) throw new Error('interlaced PNG');
    } else if (name === 'PLTE') {
      palette = data;
    } else if (name === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 6: 4 }[type];
  const bits = channels * depth;
  const rowBytes = Math.ceil((width * bits) / 8);
  const rows = unfilter(zlib.inflateSync(Buffer.concat(idat)), height, rowBytes, Math.max(1, bits >> 3));
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      if (type === 3) {
        const bit = x * depth;
        const index = (rows[y * rowBytes + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        rgba[o] = palette[3 * index];
        rgba[o + 1] = palette[3 * index + 1];
        rgba[o + 2] = palette[3 * index + 2];
        rgba[o + 3] = 255;
      } else {
        const p = y * rowBytes + x * channels;
        rgba[o] = rows[p];
        rgba[o + 1] = rows[p + (channels >= 3 ? 1 : 0)];
        rgba[o + 2] = rows[p + (channels >= 3 ? 2 : 0)];
        rgba[o + 3] = channels === 4 ? rows[p + 3] : 255;
      }
    }
  }
  return { width, height, rgba };
}

// How many pixels of two images differ in colour; a size that differs counts every pixel.
function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Math.max(a.width * a.height, b.width * b.height, 1);
  let count = 0;
  for (let i = 0; i < a.width * a.height * 4; i += 4) {
    if (a.rgba[i] !== b.rgba[i] || a.rgba[i + 1] !== b.rgba[i + 1] || a.rgba[i + 2] !== b.rgba[i + 2]) ++count;
  }
  return count;
}

module.exports = { readPng, differingPixels };
