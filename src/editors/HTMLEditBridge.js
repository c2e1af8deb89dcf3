// The visual editor's side of its bridge. THTMLEdit injects this file (after qwebchannel.js) into a
// script world of its own; the page's own world has JavaScript switched off, so nothing the
// content holds ever runs. Everything here works on the shared DOM of the edited document.
//
// Calls come from the program as orvexEdit.call(name, args) and answer {ok, value} or {ok: false,
// error}. Events go back over the web channel object "host": changed(load, token) after any change
// of the body that the program did not make itself, selection(load, token, state) when the caret
// or selection moves, styleSheet(load, address, text) when a style sheet has arrived.
(function () {
  'use strict';
  if (window.orvexEdit) return;

  // Elements that a selection holding nothing else makes a "Control" selection.
  var CONTROLS = /^(IMG|TABLE|HR|INPUT|BUTTON|SELECT|TEXTAREA|OBJECT|EMBED|IFRAME|VIDEO|AUDIO)$/;

  var host = null;
  var load = 0;   // the program's number of this document
  var token = 0;  // the program's number of the body last set
  var dirty = false;
  var observer = null;
  var selectionPending = false;
  var target = null; // the table, row or cell whose properties a dialog shows

  function body() { return document.body; }

  function send(name, args) {
    if (host && host[name]) host[name].apply(host, args);
  }

  function noteChanges(records) {
    if (!records.length) return;
    dirty = true;
    send('changed', [load, token]);
  }

  function observe() {
    if (observer || !body()) return;
    observer = new MutationObserver(noteChanges);
    observer.observe(body(), {
      childList: true, subtree: true, characterData: true, attributes: true
    });
  }

  // Changes noted but not yet delivered count now (the observer reports after the current task).
  function flush() {
    if (observer) noteChanges(observer.takeRecords());
  }

  // The selection's range when it lies in the body; null otherwise.
  function range() {
    var s = window.getSelection();
    if (!s || !s.rangeCount || !body()) return null;
    var r = s.getRangeAt(0);
    return body().contains(r.commonAncestorContainer) ? r : null;
  }

  function select(r) {
    var s = window.getSelection();
    s.removeAllRanges();
    s.addRange(r);
  }

  // The selection's range; without one in the body, the caret goes to the end of the body.
  function ensureRange() {
    var r = range();
    if (r) return r;
    r = document.createRange();
    r.selectNodeContents(body());
    r.collapse(false);
    select(r);
    return r;
  }

  // The body takes the keyboard focus with the caret where it was (at the top when it was
  // nowhere in the body): the selection is set again after the focus, or typing would not go to it.
  function focusBody() {
    var r = range();
    if (document.activeElement !== body()) body().focus({ preventScroll: true });
    if (!r) {
      r = document.createRange();
      r.setStart(body(), 0);
      r.collapse(true);
    }
    select(r.cloneRange());
  }

  // The one element the range holds when it holds nothing else (no text around it).
  function heldElement(r) {
    if (!r || r.collapsed) return null;
    if (r.startContainer === r.endContainer && r.startContainer.nodeType === 1 &&
        r.endOffset === r.startOffset + 1)
      return r.startContainer.childNodes[r.startOffset];
    if (r.toString().trim() !== '') return null;
    var root = r.commonAncestorContainer;
    if (root.nodeType !== 1) return null;
    var found = null;
    var all = root.getElementsByTagName('*');
    for (var i = 0; i < all.length; ++i) {
      var e = all[i];
      if (!CONTROLS.test(e.tagName)) continue;
      var whole = document.createRange();
      whole.selectNode(e);
      var inside = r.compareBoundaryPoints(Range.START_TO_START, whole) <= 0 &&
                   r.compareBoundaryPoints(Range.END_TO_END, whole) >= 0;
      if (!inside) continue;
      if (found && !found.contains(e)) return null;
      if (!found) found = e;
    }
    return found;
  }

  function control(r) {
    var e = heldElement(r);
    return e && e.nodeType === 1 && CONTROLS.test(e.tagName) ? e : null;
  }

  function kind(r) {
    if (!r || r.collapsed) return 'None';
    return control(r) ? 'Control' : 'Text';
  }

  // The element holding the whole range (a text node's parent).
  function parentElement(r) {
    if (!r) return null;
    var n = r.commonAncestorContainer;
    return n.nodeType === 1 ? n : n.parentElement;
  }

  // The nearest element at or above the range's parent element whose tag matches, inside the body.
  function closest(r, tags) {
    var e = parentElement(r);
    while (e && e !== body()) {
      if (tags.test(e.tagName)) return e;
      e = e.parentElement;
    }
    return null;
  }

  function attr(e, name) {
    var value = e.getAttribute(name);
    return value === null ? '' : value;
  }

  function caretAfter(node) {
    var r = document.createRange();
    r.setStartAfter(node);
    r.collapse(true);
    select(r);
  }

  // Markup as nodes; scripts parsed this way never run.
  function fragment(markup) {
    var t = document.createElement('template');
    t.innerHTML = markup;
    return t.content;
  }

  function replaceElement(e, markup) {
    var nodes = fragment(markup);
    var last = nodes.lastChild;
    var before = e.previousSibling;
    var parent = e.parentNode;
    parent.replaceChild(nodes, e);
    if (last) {
      caretAfter(last);
    } else {
      var r = document.createRange();
      if (before) r.setStartAfter(before); else r.setStart(parent, 0);
      r.collapse(true);
      select(r);
    }
  }

  function rgbToHex(value) {
    var m = /^rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(value || '');
    if (!m) return String(value || '').toUpperCase();
    return '#' + [m[1], m[2], m[3]].map(function (c) {
      var h = Number(c).toString(16).toUpperCase();
      return h.length < 2 ? '0' + h : h;
    }).join('');
  }

  function unquote(value) {
    value = String(value || '');
    return value.length > 1 && /^["'].*["']$/.test(value) ? value.slice(1, -1) : value;
  }

  function stateOf(name) {
    try { return document.queryCommandState(name); } catch (e) { return false; }
  }

  function valueOf(name) {
    try { return document.queryCommandValue(name); } catch (e) { return ''; }
  }

  function enabled(name) {
    try { return document.queryCommandEnabled(name); } catch (e) { return false; }
  }

  var STATE_COMMANDS = /^(bold|italic|underline|justifyleft|justifyright|justifycenter|justifyfull)$/i;

  // The command's current value in the form the program gives values.
  function current(name) {
    if (STATE_COMMANDS.test(name)) return stateOf(name);
    var value = valueOf(name);
    if (/^forecolor$/i.test(name) || /^backcolor$/i.test(name)) return rgbToHex(value);
    if (/^fontname$/i.test(name)) return unquote(value);
    return String(value);
  }

  function same(name, now, wanted) {
    if (typeof now === 'boolean') return now === !!wanted;
    if (/color$/i.test(name)) return String(now).toUpperCase() === String(wanted).toUpperCase();
    return String(now) === String(wanted);
  }

  function toolState() {
    var r = range();
    return {
      load: load,
      token: token,
      kind: kind(r),
      bold: stateOf('bold'),
      italic: stateOf('italic'),
      underline: stateOf('underline'),
      orderedList: enabled('insertOrderedList') && stateOf('insertOrderedList'),
      bulletList: enabled('insertUnorderedList') && stateOf('insertUnorderedList'),
      right: stateOf('justifyRight'),
      center: stateOf('justifyCenter'),
      fontName: current('fontName'),
      fontSize: current('fontSize'),
      formatBlock: current('formatBlock'),
      canCopy: !!r && !r.collapsed,
      row: !!closest(r, /^TR$/),
      cell: !!closest(r, /^T[DH]$/)
    };
  }

  function afterSelection() {
    selectionPending = false;
    send('selection', [load, token, toolState()]);
  }

  // Text nodes of the body in document order, with the offset of each in their joined text.
  function textNodes() {
    var nodes = [];
    var walker = document.createTreeWalker(body(), NodeFilter.SHOW_TEXT, null);
    var at = 0;
    for (var n = walker.nextNode(); n; n = walker.nextNode()) {
      var p = n.parentElement;
      if (p && /^(SCRIPT|STYLE|NOSCRIPT|TEMPLATE)$/.test(p.tagName)) continue;
      nodes.push({ node: n, at: at });
      at += n.data.length;
    }
    return nodes;
  }

  function pointAt(nodes, offset, end) {
    for (var i = 0; i < nodes.length; ++i) {
      var n = nodes[i];
      var last = n.at + n.node.data.length;
      if (offset < last || (end && offset === last)) return { node: n.node, offset: offset - n.at };
    }
    var tail = nodes[nodes.length - 1];
    return { node: tail.node, offset: tail.node.data.length };
  }

  // Sheets the program gave, each once, in its order, ahead of any other head content.
  function attachSheets(list) {
    var head = document.head;
    var old = head.querySelectorAll('link[data-orvex-sheet]');
    for (var i = 0; i < old.length; ++i) old[i].remove();
    var anchor = head.firstChild;
    list.forEach(function (address) {
      var link = document.createElement('link');
      link.rel = 'stylesheet';
      link.setAttribute('data-orvex-sheet', '');
      link.addEventListener('load', function () { readSheet(address); });
      link.href = address;
      head.insertBefore(link, anchor);
    });
  }

  function readSheet(address) {
    var forLoad = load;
    fetch(address, { cache: 'force-cache' })
      .then(function (answer) { return answer.ok ? answer.text() : ''; })
      .then(function (text) { if (text && forLoad === load) send('styleSheet', [load, address, text]); })
      .catch(function () {});
  }

  function showAll(on) {
    var id = 'orvex-show-all';
    if (!document.getElementById(id)) {
      var style = document.createElement('style');
      style.id = id;
      style.textContent =
          'html.orvex-show-all table, html.orvex-show-all td, html.orvex-show-all th ' +
          '{ outline: 1px dotted #808080; outline-offset: -1px; }' +
          'html.orvex-show-all p, html.orvex-show-all div { outline: 1px dotted #C0C0C0; }';
      document.head.appendChild(style);
    }
    document.documentElement.classList.toggle('orvex-show-all', !!on);
  }

  function emptyCell(tagName) {
    var c = document.createElement(tagName);
    c.innerHTML = '&nbsp;';
    return c;
  }

  function caretIn(e) {
    var r = document.createRange();
    r.selectNodeContents(e);
    r.collapse(true);
    select(r);
  }

  function dropEmptyTable(table) {
    if (table.rows.length) return false;
    var after = table.nextSibling;
    var parent = table.parentNode;
    table.remove();
    var r = document.createRange();
    if (after) r.setStartBefore(after); else r.selectNodeContents(parent);
    r.collapse(after ? true : false);
    select(r);
    return true;
  }

  var calls = {
    // Once per document; again after a wait that ended early, without forgetting the body.
    init: function (options) {
      if (options.load !== load) {
        load = options.load;
        token = 0;
        dirty = false;
      }
      document.execCommand('styleWithCSS', false, false);
      document.execCommand('defaultParagraphSeparator', false, 'p');
      observe();
      showAll(options.showAll);
      attachSheets(options.sheets || []);
      if (options.focus) focusBody();
      var styles = document.querySelectorAll('style:not(#orvex-show-all)');
      for (var i = 0; i < styles.length; ++i) send('styleSheet', [load, '', styles[i].textContent]);
      return toolState();
    },

    setBody: function (html, blank, newToken) {
      body().innerHTML = blank ? '<p>&nbsp;</p>' : html;
      if (observer) observer.takeRecords();
      // The caret starts at the top of the page, as the user would expect of a page just opened.
      if (document.activeElement === body()) {
        var start = document.createRange();
        start.setStart(body(), 0);
        start.collapse(true);
        select(start);
      }
      dirty = false;
      token = newToken;
      return token;
    },

    // The body's markup when it changed since setBody, or when the program asks for it.
    getBody: function (expected, want) {
      flush();
      if (!dirty && token === expected && !want) return { dirty: false };
      return { dirty: dirty || token !== expected, html: body().innerHTML };
    },

    bodyMarkup: function () { return body().innerHTML; },

    selectionKind: function () { return kind(range()); },

    insertHTML: function (markup) {
      focusBody();
      var r = ensureRange();
      var c = control(r);
      if (c) {
        var whole = document.createRange();
        whole.selectNode(c);
        select(whole);
        document.execCommand('delete', false, null);
        if (markup !== '') document.execCommand('insertHTML', false, markup);
      } else {
        var link = closest(r, /^A$/);
        if (link) replaceElement(link, markup);
        else if (markup === '') document.execCommand('delete', false, null);
        // A lone line break is the editor's own: pasted as markup it would land after the block.
        else if (/^\s*<br\s*\/?>\s*$/i.test(markup)) document.execCommand('insertLineBreak', false, null);
        // Text without tags goes in as text, keeping the formatting it is typed into (pasted as
        // markup it would be split out of an enclosing font or span).
        else if (markup.indexOf('<') < 0) document.execCommand('insertText', false, fragment(markup).textContent);
        else document.execCommand('insertHTML', false, markup);
      }
      return toolState();
    },

    getImage: function () {
      var r = range();
      var k = kind(r);
      if (k === 'Control') {
        var e = control(r);
        if (e.tagName !== 'IMG') return { kind: k, image: false };
        return {
          kind: k, image: true,
          src: e.hasAttribute('src') ? e.src : '',
          width: attr(e, 'width'), height: attr(e, 'height'), border: attr(e, 'border'),
          alt: attr(e, 'alt'), align: attr(e, 'align')
        };
      }
      return { kind: k, image: false, alt: k === 'Text' ? r.toString() : '' };
    },

    getLink: function () {
      var r = range();
      var k = kind(r);
      if (k === 'Control') {
        var e = control(r);
        var a = e.tagName === 'IMG' ? e.parentElement : null;
        if (!a || a.tagName !== 'A') return { found: false };
        return { found: true, href: a.hasAttribute('href') ? a.href : '', target: attr(a, 'target'),
                 text: a.innerHTML };
      }
      var link = closest(r, /^A$/);
      if (link)
        return { found: true, href: link.hasAttribute('href') ? link.href : '',
                 target: attr(link, 'target'), text: link.innerText };
      return { found: true, href: '', target: '', text: r ? r.toString() : '' };
    },

    // A named command with a value, executed only when the value at the selection differs.
    exec: function (name, value) {
      if (!range()) return toolState();
      if (!same(name, current(name), value)) {
        focusBody();
        if (STATE_COMMANDS.test(name)) document.execCommand(name, false, null);
        else document.execCommand(name, false, value);
      }
      return toolState();
    },

    query: function (name) { return current(name); },

    // Commands without a value: lists, indents, rule, undo and redo.
    command: function (name) {
      focusBody();
      ensureRange();
      document.execCommand(name, false, null);
      return toolState();
    },

    state: function () { return toolState(); },

    tableProperties: function () {
      var t = control(range());
      if (!t || t.tagName !== 'TABLE') return null;
      target = t;
      return { width: attr(t, 'width'), height: attr(t, 'height'), border: attr(t, 'border'),
               cellpadding: attr(t, 'cellpadding'), cellspacing: attr(t, 'cellspacing'),
               bgcolor: attr(t, 'bgcolor') };
    },

    rowProperties: function () {
      var row = closest(range(), /^TR$/);
      if (!row) return null;
      target = row;
      return { bgcolor: attr(row, 'bgcolor'), align: attr(row, 'align'),
               valign: attr(row, 'valign') };
    },

    cellProperties: function () {
      var cell = closest(range(), /^T[DH]$/);
      if (!cell) return null;
      target = cell;
      return { bgcolor: attr(cell, 'bgcolor'), align: attr(cell, 'align'),
               valign: attr(cell, 'valign'), width: attr(cell, 'width'),
               height: attr(cell, 'height') };
    },

    // Writes [name, value] pairs in order to the element the last properties call found; an empty
    // value removes the attribute.
    setProperties: function (pairs) {
      if (!target || !body().contains(target)) return false;
      pairs.forEach(function (pair) {
        if (pair[1] === '') target.removeAttribute(pair[0]);
        else target.setAttribute(pair[0], pair[1]);
      });
      target = null;
      return true;
    },

    insertRow: function () {
      var row = closest(range(), /^TR$/);
      if (!row) return false;
      var added = document.createElement('tr');
      for (var i = 0; i < row.cells.length; ++i) added.appendChild(emptyCell(row.cells[i].tagName));
      row.parentNode.insertBefore(added, row);
      if (added.cells.length) caretIn(added.cells[0]);
      return true;
    },

    deleteRow: function () {
      var row = closest(range(), /^TR$/);
      if (!row) return false;
      var table = row.closest('table');
      var next = row.nextElementSibling || row.previousElementSibling;
      row.remove();
      if (!dropEmptyTable(table) && next && next.cells && next.cells.length) caretIn(next.cells[0]);
      return true;
    },

    insertColumn: function () {
      var cell = closest(range(), /^T[DH]$/);
      if (!cell) return false;
      var index = cell.cellIndex;
      var table = cell.closest('table');
      for (var i = 0; i < table.rows.length; ++i) {
        var row = table.rows[i];
        var at = row.cells[index] || null;
        row.insertBefore(emptyCell(at ? at.tagName : 'TD'), at);
      }
      caretIn(cell.previousElementSibling || cell);
      return true;
    },

    deleteColumn: function () {
      var cell = closest(range(), /^T[DH]$/);
      if (!cell) return false;
      var index = cell.cellIndex;
      var table = cell.closest('table');
      for (var i = table.rows.length - 1; i >= 0; --i) {
        var row = table.rows[i];
        if (row.cells[index]) row.deleteCell(index);
        if (!row.cells.length) row.remove();
      }
      if (!dropEmptyTable(table)) {
        var first = table.rows[0];
        if (first && first.cells.length) caretIn(first.cells[Math.min(index, first.cells.length - 1)]);
      }
      return true;
    },

    // The body's text (text nodes joined, scripts and styles left out) and the selection's end in
    // it: where a search goes on from.
    searchText: function () {
      var nodes = textNodes();
      var from = 0;
      var r = range();
      if (r) {
        var end = document.createRange();
        end.setStart(r.endContainer, r.endOffset);
        nodes.forEach(function (n) {
          if (n.node === r.endContainer) from = n.at + r.endOffset;
          else if (end.comparePoint(n.node, n.node.data.length) < 0) from = n.at + n.node.data.length;
        });
      }
      return { text: nodes.map(function (n) { return n.node.data; }).join(''), from: from };
    },

    // Selects the characters start..end of searchText's text and shows them.
    selectText: function (start, end) {
      var nodes = textNodes();
      if (!nodes.length) return false;
      var a = pointAt(nodes, start, false);
      var b = pointAt(nodes, end, true);
      var match = document.createRange();
      match.setStart(a.node, a.offset);
      match.setEnd(b.node, b.offset);
      select(match);
      if (a.node.parentElement) a.node.parentElement.scrollIntoView({ block: 'nearest' });
      return true;
    },

    // The editor took the focus: typing goes into the body, where the caret is.
    focus: function () {
      if (body()) focusBody();
      return true;
    },

    emptyBody: function () {
      body().innerHTML = '<p>&nbsp;</p>';
      return true;
    },

    showAll: function (on) { showAll(on); return true; },

    sheets: function (list) { attachSheets(list); return true; }
  };

  window.orvexEdit = {
    call: function (name, args) {
      try {
        if (!calls[name]) return { ok: false, error: 'unknown call ' + name };
        return { ok: true, value: calls[name].apply(null, args || []) };
      } catch (e) {
        return { ok: false, error: String(e && e.message ? e.message : e) };
      }
    }
  };

  // Timers do not run in a page without scripts; a promise's callback does.
  document.addEventListener('selectionchange', function () {
    if (selectionPending) return;
    selectionPending = true;
    Promise.resolve().then(afterSelection);
  });

  // A click on a picture (or on a table's frame) selects it whole, as a control.
  document.addEventListener('click', function (event) {
    var e = event.target;
    if (!e || !body() || !body().contains(e) || e === body()) return;
    if (e.tagName !== 'IMG' && e.tagName !== 'TABLE') return;
    var r = document.createRange();
    r.selectNode(e);
    select(r);
  }, true);

  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.host;
  });
})();
