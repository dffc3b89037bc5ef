/* The server's page: collects documents (pasted lines, dropped or chosen
 * .txt files, folders), sends them to POST /v1/cluster with an overview of
 * the chosen number of topics, and draws the answer with the report
 * renderer (report.js), adding each document's start of text. */
(function () {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };
  var PREVIEW_CHARS = 80;
  var files = [];      /* {id, text} of dropped and chosen files */
  var textsById = {};  /* every document's text, by id, for the previews */

  function setStatus(text, isError) {
    $('status').textContent = text;
    $('status').className = isError ? 'error' : '';
  }

  /* A file's bytes as text: UTF-8 when they are valid UTF-8, else GB18030
   * (which reads GB2312 and GBK), as the command-line tool reads files. */
  function decode(buffer) {
    try {
      return new TextDecoder('utf-8', {fatal: true}).decode(buffer);
    } catch (e) {
      return new TextDecoder('gb18030').decode(buffer);
    }
  }

  function isText(name) {
    var base = name.split('/').pop();
    return base.charAt(0) !== '.' && /\.txt$/i.test(base);
  }

  function readFile(file, id) {
    return file.arrayBuffer().then(function (buffer) { return {id: id, text: decode(buffer)}; });
  }

  /* Every .txt file under a dropped entry, with its path as the id. */
  function readEntry(entry) {
    if (entry.isFile) {
      if (!isText(entry.name)) return Promise.resolve([]);
      return new Promise(function (resolve, reject) { entry.file(resolve, reject); })
        .then(function (file) { return readFile(file, entry.fullPath.replace(/^\//, '')); })
        .then(function (doc) { return [doc]; });
    }
    if (!entry.isDirectory || entry.name.charAt(0) === '.') return Promise.resolve([]);
    var reader = entry.createReader();
    var entries = [];
    return new Promise(function (resolve, reject) {
      (function more() {
        reader.readEntries(function (batch) {
          if (batch.length === 0) { resolve(entries); return; }
          entries = entries.concat(batch);
          more();
        }, reject);
      })();
    }).then(function (all) {
      all.sort(function (a, b) { return a.name < b.name ? -1 : a.name > b.name ? 1 : 0; });
      return Promise.all(all.map(readEntry));
    }).then(function (lists) { return [].concat.apply([], lists); });
  }

  /* Adds files not added yet. A file of the same name and text is the same
   * file chosen again; one of the same name with another text (from another
   * folder) is kept as "name (2)", "name (3)", ... */
  function addFiles(docs) {
    var seen = {};
    files.forEach(function (d) { seen[d.id] = d.text; });
    docs.forEach(function (d) {
      if (d.text.trim() === '') return;
      var id = d.id, n = 1;
      while (seen.hasOwnProperty(id) && seen[id] !== d.text) id = d.id + ' (' + (++n) + ')';
      if (seen.hasOwnProperty(id)) return;
      files.push({id: id, text: d.text});
      seen[id] = d.text;
    });
    $('dropped-count').textContent = files.length === 0 ? 'No files.' :
        files.length + (files.length === 1 ? ' file' : ' files') + ' added.';
    $('clear-files').hidden = files.length === 0;
  }

  var drop = $('drop');
  drop.addEventListener('dragover', function (e) {
    e.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', function () { drop.classList.remove('over'); });
  drop.addEventListener('drop', function (e) {
    e.preventDefault();
    drop.classList.remove('over');
    var items = e.dataTransfer.items;
    var reads = [];
    for (var i = 0; items && i < items.length; i++) {
      var entry = items[i].webkitGetAsEntry ? items[i].webkitGetAsEntry() : null;
      if (entry) reads.push(readEntry(entry));
    }
    if (reads.length === 0) {
      reads = Array.prototype.filter.call(e.dataTransfer.files, function (f) { return isText(f.name); })
        .map(function (f) { return readFile(f, f.name).then(function (d) { return [d]; }); });
    }
    Promise.all(reads).then(function (lists) { addFiles([].concat.apply([], lists)); })
      .catch(function (err) { setStatus('Cannot read the dropped files: ' + err, true); });
  });
  $('files').addEventListener('change', function (e) {
    var chosen = Array.prototype.filter.call(e.target.files, function (f) { return isText(f.name); });
    Promise.all(chosen.map(function (f) { return readFile(f, f.webkitRelativePath || f.name); }))
      .then(addFiles)
      .catch(function (err) { setStatus('Cannot read the files: ' + err, true); });
    e.target.value = '';
  });
  $('clear-files').addEventListener('click', function () {
    files = [];
    addFiles([]);
  });

  /* The documents to send: every non-empty pasted line ("line N", N from
   * 1), then the files. */
  function collect() {
    var docs = [];
    $('texts').value.split('\n').forEach(function (line, i) {
      line = line.replace(/\r$/, '');
      if (line.trim() !== '') docs.push({id: 'line ' + (i + 1), text: line});
    });
    return docs.concat(files);
  }

  function preview(text) {
    var flat = text.replace(/\s+/g, ' ').trim();
    return flat.length > PREVIEW_CHARS ? flat.slice(0, PREVIEW_CHARS) + '…' : flat;
  }

  /* Adds the start of its text under every listed document not yet given one. */
  function addPreviews(root) {
    var items = root.querySelectorAll('.kelvo-documents li, #clusters .kv-docs li');
    Array.prototype.forEach.call(items, function (li) {
      if (li.querySelector('.kv-preview')) return;
      var id = li.firstChild ? li.firstChild.textContent : '';
      if (textsById.hasOwnProperty(id)) {
        var p = document.createElement('span');
        p.className = 'kv-preview';
        p.textContent = preview(textsById[id]);
        li.appendChild(p);
      }
    });
  }

  function showClusters(result) {
    var list = $('clusters');
    list.textContent = '';
    result.clusters.forEach(function (c) {
      var li = document.createElement('li');
      li.appendChild(document.createTextNode(c.label.slice(0, 5).join(' ') + ' '));
      var size = document.createElement('span');
      size.className = 'kv-size';
      size.textContent = '(' + c.size + ')';
      li.appendChild(size);
      var docs = document.createElement('ol');
      docs.className = 'kv-docs';
      c.documents.forEach(function (d) {
        var item = document.createElement('li');
        item.appendChild(document.createTextNode(d));
        docs.appendChild(item);
      });
      li.appendChild(docs);
      list.appendChild(li);
    });
    addPreviews(list);
  }

  function show(result) {
    $('result').hidden = false;
    $('summary').textContent = result.documentCount + ' documents, ' + result.clusterCount +
        ' phrase clusters, ' + result.unclusteredCount + ' in no listed cluster.';
    var report = $('report');
    window.KelvoReport.render(report, result);
    addPreviews(report);
    showClusters(result);
  }

  /* The renderer redraws a topic's details on a click; the previews follow. */
  $('report').addEventListener('click', function () { addPreviews($('report')); });

  $('run').addEventListener('click', function () {
    var docs = collect();
    if (docs.length === 0) {
      setStatus('Paste some text or drop files first.', true);
      return;
    }
    var topics = parseInt($('topics').value, 10);
    if (!(topics >= 0 && topics <= 1000)) {
      setStatus('Topics must be a whole number from 0 to 1000.', true);
      return;
    }
    textsById = {};
    docs.forEach(function (d) { textsById[d.id] = d.text; });
    var button = $('run');
    button.disabled = true;
    setStatus('Clustering ' + docs.length + (docs.length === 1 ? ' document…' : ' documents…'));
    fetch('/v1/cluster', {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify({documents: docs, options: {overview: {topics: topics}}})
    }).then(function (response) {
      return response.json().then(function (body) {
        if (!response.ok) throw new Error(body.error || ('HTTP ' + response.status));
        return body;
      });
    }).then(function (result) {
      show(result);
      setStatus('Done: ' + result.overview.topicCount + ' topics.');
    }).catch(function (err) {
      setStatus('The server said: ' + err.message, true);
    }).then(function () { button.disabled = false; });
  });
})();
