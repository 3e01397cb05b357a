#!/usr/bin/env node
// Draws Zebra (ZPL) labels to PNG files, offline.
//   node render.cjs [--dpmm 8|12|24] OUT_DIR FILE...
// Each FILE holds one or more labels (^XA ... ^XZ), as the module sends them
// to a printer: UTF-8 (template labels, ^CI28) or the Windows code page
// (label files, ^CI27). The renderer takes text, so the file is decoded
// first and its labels are drawn as UTF-8 (^CI28). Label size comes from
// ^PW and ^LL (dots) at the given density (8 dots/mm = 203 dpi, the default).
// Writes OUT_DIR/<file name>-<n>.png and prints each path.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

function usage() {
  console.error("usage: render.cjs [--dpmm 8|12|24] OUT_DIR FILE...");
  process.exit(2);
}

function decode(bytes) {
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder("windows-1252").decode(bytes);
  }
}

// Each label from ^XA to ^XZ, its encoding command made UTF-8.
function labels(text) {
  const found = text.match(/\^XA[\s\S]*?\^XZ/g) || [];
  return found.map((label) => {
    const utf8 = label.replace(/\^CI\d+/g, "^CI28");
    return utf8.includes("^CI28") ? utf8 : utf8.replace("^XA", "^XA^CI28");
  });
}

function dots(label, command, fallback) {
  const m = label.match(new RegExp("\\^" + command + "(\\d+)"));
  return m ? Number(m[1]) : fallback;
}

async function main() {
  const args = process.argv.slice(2);
  let dpmm = 8;
  if (args[0] === "--dpmm") {
    dpmm = Number(args[1]);
    args.splice(0, 2);
  }
  if (args.length < 2 || !(dpmm > 0)) usage();
  const [outDir, ...files] = args;
  fs.mkdirSync(outDir, { recursive: true });

  const { ready } = require("zpl-renderer-js");
  const { api } = await ready;
  for (const file of files) {
    const base = path.basename(file).replace(/\.[^.]*$/, "");
    const all = labels(decode(fs.readFileSync(file)));
    if (all.length === 0) {
      console.error(`${file}: no label (^XA ... ^XZ)`);
      process.exitCode = 1;
      continue;
    }
    for (let i = 0; i < all.length; i++) {
      const label = all[i];
      const widthMm = dots(label, "PW", 812) / dpmm;
      const heightMm = dots(label, "LL", 1218) / dpmm;
      const png = await api.zplToBase64Async(label, widthMm, heightMm, dpmm);
      const out = path.join(outDir, `${base}-${i + 1}.png`);
      fs.writeFileSync(out, Buffer.from(png, "base64"));
      console.log(out);
    }
  }
}

main().then(
  () => process.exit(process.exitCode || 0),
  (e) => {
    console.error(e && e.message ? e.message : e);
    process.exit(1);
  }
);
