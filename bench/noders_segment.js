// node bench/noders_segment.js NPMDIR DOCS: @node-rs/jieba (HMM off) over the
// sogou_news documents in file-name order up to 16 MiB, as segment_bench
// reads them, decoded from GB2312; prints name<TAB>value lines for race.sh.
const path = require('path');
const fs = require('fs');
const [npmDir, docs] = process.argv.slice(2);
const req = (m) => require(path.join(npmDir, 'node_modules', m));
const mod = req('@node-rs/jieba');
let cut;
const t0 = process.hrtime.bigint();
if (mod.Jieba) {
  const jieba = mod.Jieba.withDict(req('@node-rs/jieba/dict').dict);
  cut = (t) => jieba.cut(t, false);
} else {
  mod.load();
  cut = (t) => mod.cut(t, false);
}
const load = Number(process.hrtime.bigint() - t0) / 1e9;
const decoder = new TextDecoder('gb18030');
const texts = [];
let size = 0;
for (const name of fs.readdirSync(docs).filter((n) => n.endsWith('.txt')).sort()) {
  if (size >= 16 << 20) break;
  const raw = fs.readFileSync(path.join(docs, name)).filter((b) => b !== 0);
  size += raw.length;
  texts.push(decoder.decode(raw));
}
cut(texts[0]);  // warm up
const t1 = process.hrtime.bigint();
let tokens = 0;
for (const t of texts) tokens += cut(t).length;
const seconds = Number(process.hrtime.bigint() - t1) / 1e9;
console.log(`noders.seconds\t${seconds.toFixed(3)}`);
console.log(`noders.bytes\t${size}`);
console.log(`noders.docs\t${texts.length}`);
console.log(`noders.tokens\t${tokens}`);
console.log(`noders.load_seconds\t${load.toFixed(3)}`);
console.log(`noders.version\t${req('@node-rs/jieba/package.json').version}`);
