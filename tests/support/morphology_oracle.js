// SPDX-License-Identifier: MIT
// An independent reading of a marked template: the az library (OpenCorpora's dictionary with
// its own analyser) under node. Arguments: the page as it was (UTF-8), the marked template and
// the tag file (both UTF-8), the delimiter. Prints one line of JSON:
//   words    content words of four or more letters in the page's text
//   marked   those of them that became macros
//   synonyms single-word variants after the first, each checked against its occurrence
//   agree    those that agree with it: one reading of each with the same part of speech and,
//            where both show them, the same case and number, and gender but for nouns (a
//            noun's gender is its own)
//   bad      up to 30 examples that do not agree
const fs = require('fs');
const Az = require('az');

const [page, marked, tagFile, delimiter] = process.argv.slice(2);
const CONTENT = new Set(['NOUN', 'ADJF', 'ADJS', 'COMP', 'VERB', 'INFN', 'PRTF', 'PRTS', 'GRND', 'ADVB']);

// The text a reader sees: no head, script or style, no tags, entities as characters.
function visibleText(html) {
  return html.replace(/<(head|script|style)[\s\S]*?<\/\1>/gi, ' ')
    .replace(/<!--[\s\S]*?-->/g, ' ')
    .replace(/<[^>]*>/g, ' ')
    .replace(/&nbsp;/g, ' ').replace(/&[a-z]+;|&#\d+;/g, ' ');
}

function parses(word) { return Az.Morph(word.toLowerCase()) || []; }

function isContent(word) {
  return parses(word).some(p => CONTENT.has(p.tag.POST));
}

function agree(occurrence, variant) {
  for (const a of parses(occurrence)) {
    for (const b of parses(variant)) {
      if (a.tag.POST !== b.tag.POST) continue;
      let ok = true;
      for (const cat of ['CAse', 'NMbr', 'GNdr']) {
        if (cat === 'GNdr' && a.tag.POST === 'NOUN') continue;
        if (a.tag[cat] && b.tag[cat] && a.tag[cat] !== b.tag[cat]) ok = false;
      }
      if (ok) return true;
    }
  }
  return false;
}

Az.Morph.init('/usr/local/lib/node_modules/az/dicts', () => {
  const tags = new Map();
  for (const line of fs.readFileSync(tagFile, 'utf8').replace(/^\uFEFF/, '').split(/\r?\n/)) {
    const f = line.split('|||');
    if (f.length === 3) tags.set(f[0].toLowerCase(), f[2].split('&'));
  }
  const esc = delimiter.replace(/[$*+%]/g, '\\$&');
  const word = /[А-Яа-яЁё]{4,}/g;
  const markerRe = new RegExp(esc + '([А-Яа-яЁёA-Za-z0-9_]+)_(\\d+)(?![А-Яа-яЁёA-Za-z0-9_])', 'g');
  // Words of the page against words of the marked text: a marked word is a marker there.
  const text = visibleText(fs.readFileSync(marked, 'utf8'));
  let words = 0, markedWords = 0, synonyms = 0, agreeing = 0;
  const bad = [];
  const tokens = text.match(new RegExp('(' + esc + ')?[А-Яа-яЁёA-Za-z0-9_]+', 'g')) || [];
  for (const t of tokens) {
    const m = new RegExp('^' + esc + '([А-Яа-яЁё]+)_(\\d+)$').exec(t);
    const w = m ? m[1] : t;
    if (!/^[А-Яа-яЁё]{4,}$/.test(w) || !isContent(w)) continue;
    ++words;
    if (!m) continue;
    ++markedWords;
    const variants = tags.get((m[1] + '_' + m[2]).toLowerCase()) || [];
    for (const v of variants.slice(1)) {
      if (/\s/.test(v)) continue;
      ++synonyms;
      if (agree(w, v)) ++agreeing;
      else if (bad.length < 30) bad.push(w + '→' + v);
    }
  }
  process.stdout.write(JSON.stringify({words, marked: markedWords, synonyms, agree: agreeing, bad}) + '\n');
});
