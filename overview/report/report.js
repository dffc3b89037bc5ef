/* KelvoCluster's overview report: draws the "overview" object of the JSON
 * result (docs/JSON.md) as a treemap of topics sized by their documents.
 * Clicking a topic (or Other) lists its phrase clusters and documents.
 * Needs no server and fetches nothing.
 *
 * KelvoReport.render(element, data) draws `data` (the whole JSON result, or
 * its "overview" object alone) into `element`. On load, the page's
 * <script type="application/json" id="kelvo-data"> is drawn into
 * #kelvo-report when both are there. */
(function () {
  'use strict';

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  /* Squarified treemap: lays out `items` (each with .value > 0, largest
   * first) in the rectangle {x, y, w, h}; sets .rect on each item. */
  function squarify(items, rect) {
    var total = 0, i;
    for (i = 0; i < items.length; i++) total += items[i].value;
    var scale = total > 0 ? (rect.w * rect.h) / total : 0;
    var rest = items.slice(), free = {x: rect.x, y: rect.y, w: rect.w, h: rect.h};
    function worst(row, side) {
      var s = 0, mx = 0, mn = Infinity;
      for (var k = 0; k < row.length; k++) {
        var a = row[k].value * scale;
        s += a; mx = Math.max(mx, a); mn = Math.min(mn, a);
      }
      if (s === 0 || side === 0) return Infinity;
      return Math.max(side * side * mx / (s * s), (s * s) / (side * side * mn));
    }
    function place(row) {
      var s = 0, k;
      for (k = 0; k < row.length; k++) s += row[k].value * scale;
      var horizontal = free.w >= free.h, offset = 0;
      if (horizontal) {
        var width = free.h > 0 ? s / free.h : 0;
        for (k = 0; k < row.length; k++) {
          var hh = width > 0 ? row[k].value * scale / width : 0;
          row[k].rect = {x: free.x, y: free.y + offset, w: width, h: hh};
          offset += hh;
        }
        free = {x: free.x + width, y: free.y, w: free.w - width, h: free.h};
      } else {
        var height = free.w > 0 ? s / free.w : 0;
        for (k = 0; k < row.length; k++) {
          var ww = height > 0 ? row[k].value * scale / height : 0;
          row[k].rect = {x: free.x + offset, y: free.y, w: ww, h: height};
          offset += ww;
        }
        free = {x: free.x, y: free.y + height, w: free.w, h: free.h - height};
      }
    }
    var row = [];
    while (rest.length > 0) {
      var side = Math.min(free.w, free.h), next = rest[0];
      if (row.length === 0 || worst(row.concat([next]), side) <= worst(row, side)) {
        row.push(rest.shift());
      } else {
        place(row);
        row = [];
      }
    }
    if (row.length > 0) place(row);
  }

  function documentName(d) {
    if (typeof d === 'string') return d;
    if (typeof d === 'number') return 'document ' + d;
    if (d && d.signature !== undefined) return d.signature;
    if (d && d.document !== undefined) return 'document ' + d.document;
    return '';
  }

  function render(root, data) {
    var overview = data && data.overview ? data.overview : data;
    var clusters = {};
    if (data && Array.isArray(data.clusters)) {
      data.clusters.forEach(function (c) { clusters[c.id] = c; });
    }
    root.textContent = '';
    root.classList.add('kelvo-report');
    if (!overview || !Array.isArray(overview.topics)) {
      root.appendChild(el('p', 'kelvo-empty', 'No overview in this result.'));
      return;
    }
    var topics = overview.topics;
    var other = overview.other || {size: 0, documents: []};
    var placed = 0;
    topics.forEach(function (t) { placed += t.size; });
    root.appendChild(el('p', 'kelvo-summary', topics.length + ' topics, ' + placed +
        ' documents placed, ' + other.size + ' in Other'));
    var map = el('div', 'kelvo-treemap');
    var details = el('div', 'kelvo-details');
    root.appendChild(map);
    root.appendChild(details);

    var items = topics.map(function (t, i) {
      return {value: Math.max(t.size, 1), topic: t, index: i};
    });
    if (other.size > 0) items.push({value: other.size, other: other, index: topics.length});
    items.sort(function (a, b) { return b.value - a.value || a.index - b.index; });
    squarify(items, {x: 0, y: 0, w: 100, h: 100});

    var tiles = [];
    function show(item, tile) {
      tiles.forEach(function (x) { x.classList.remove('kelvo-selected'); });
      tile.classList.add('kelvo-selected');
      details.textContent = '';
      if (item.other) {
        details.appendChild(el('h2', null, 'Other (' + item.other.size + ' documents)'));
        details.appendChild(el('p', 'kelvo-note', 'Documents placed in no topic.'));
        var list = el('ol', 'kelvo-documents');
        item.other.documents.forEach(function (d) { list.appendChild(el('li', null, documentName(d))); });
        details.appendChild(list);
        return;
      }
      var t = item.topic;
      details.appendChild(el('h2', null, t.label.join(' \u00b7 ') || 'Topic ' + t.id));
      details.appendChild(el('p', 'kelvo-note', t.size + ' documents, score ' + t.score));
      details.appendChild(el('p', 'kelvo-note',
          'Score: how closely the documents agree with the topic (0 to 1; the mean of the ' +
          'documents\' scores). A document\'s score is how much of its wording it shares with ' +
          'the topic (the cosine of its word weights and the topic\'s mean), best first.'));
      details.appendChild(el('h3', null, 'Phrase clusters'));
      var cl = el('ul', 'kelvo-clusters');
      (t.clusters || []).forEach(function (id) {
        var c = clusters[id];
        cl.appendChild(el('li', null, c ? c.label.slice(0, 4).join(' ') + ' (' + c.size + ')'
                                         : 'cluster ' + id));
      });
      details.appendChild(cl);
      details.appendChild(el('h3', null, 'Documents'));
      var docs = el('ol', 'kelvo-documents');
      (t.documents || []).forEach(function (d) {
        var li = el('li', null, documentName(d));
        if (d && d.score !== undefined) li.appendChild(el('span', 'kelvo-score', ' ' + d.score));
        if (d && d.preview) li.appendChild(el('div', 'kelvo-preview', d.preview));
        docs.appendChild(li);
      });
      details.appendChild(docs);
    }

    items.forEach(function (item) {
      var r = item.rect;
      var tile = el('button', item.other ? 'kelvo-tile kelvo-other' : 'kelvo-tile');
      tile.type = 'button';
      tile.style.left = r.x + '%';
      tile.style.top = r.y + '%';
      tile.style.width = r.w + '%';
      tile.style.height = r.h + '%';
      if (!item.other) tile.style.backgroundColor = 'hsl(' + ((item.index * 47) % 360) + ', 55%, 78%)';
      var name = item.other ? 'Other' : (item.topic.label.slice(0, 3).join(' ') || 'Topic ' + item.topic.id);
      tile.appendChild(el('span', 'kelvo-name', name));
      tile.appendChild(el('span', 'kelvo-size', String(item.value)));
      tile.title = name + ' (' + item.value + ')';
      tile.addEventListener('click', function () { show(item, tile); });
      tiles.push(tile);
      map.appendChild(tile);
    });
    if (items.length > 0) show(items[0], tiles[0]);
  }

  var api = {render: render, squarify: squarify};
  if (typeof window !== 'undefined') window.KelvoReport = api;
  if (typeof document !== 'undefined') {
    var start = function () {
      var source = document.getElementById('kelvo-data');
      var target = document.getElementById('kelvo-report');
      if (source && target) render(target, JSON.parse(source.textContent));
    };
    if (document.readyState === 'loading') {
      document.addEventListener('DOMContentLoaded', start);
    } else {
      start();
    }
  }
})();
