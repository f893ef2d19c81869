// smoothstep(0, 1, x) in double, rounded once to float32 (Math.fround): the
// function of smoothstep_kernel.c, but not its rounding of every step.
//   velmora-locate sums --kind js-smooth='node examples/smoothstep.js'
"use strict";
const fs = require("fs");

// Whole buffers only: a pipe hands over what it has. false at the end.
function readAll(buf) {
  for (let got = 0; got < buf.length;) {
    let n;
    try {
      n = fs.readSync(0, buf, got, buf.length - got);
    } catch (e) {
      if (e.code === "EAGAIN") continue;
      if (e.code === "EOF") return false;  // Windows says the end this way
      throw e;
    }
    if (n === 0) return false;
    got += n;
  }
  return true;
}

function writeAll(buf) {
  for (let put = 0; put < buf.length;) {
    try {
      put += fs.writeSync(1, buf, put, buf.length - put);
    } catch (e) {
      if (e.code !== "EAGAIN") throw e;
    }
  }
}

writeAll(Buffer.from("velmora-kind 1 f32 0x3F000000..0x3F0FFFFF 1 smoothstep(0, 1, x) in double, Math.fround\n"));
const head = Buffer.alloc(4);
const data = Buffer.alloc(4 * 2048);
while (readAll(head)) {
  const n = head.readUInt32LE(0);
  if (n === 0) break;
  if (n > 2048) process.exit(1);
  const xs = data.subarray(0, 4 * n);
  if (!readAll(xs)) process.exit(1);
  for (let i = 0; i < n; ++i) {
    const t = Math.min(Math.max(xs.readFloatLE(4 * i), 0), 1);
    xs.writeFloatLE(Math.fround(t * t * (3 - 2 * t)), 4 * i);
  }
  writeAll(xs);
}
