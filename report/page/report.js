// The report page: reads the embedded JSON document (report/SCHEMA.md) and
// draws it with Vega. Each chart is a Vega chart description built from the
// document; the glue at the end passes a choice made in one chart (a topic,
// a word, a document) to the others. Text from the corpus reaches the page
// only through Vega's text marks and DOM textContent, never as HTML.
(function () {
  'use strict';

  const SHARED_COLOUR = '#9e9e9e';
  const CORPUS_BAR = '#c9c9c9';
  const MAP_SIZE = 520;
  const LISTED_DOCUMENTS = 200;

  // ---- The document, reshaped into rows for Vega ----

  function readReport() {
    const report = JSON.parse(document.getElementById('report-data').textContent);
    if (report.format !== 'velmora-report' || report.version !== 1)
      throw new Error('this page reads report format 1, not ' + report.format + ' ' + report.version);
    return report;
  }

  // Class c's colour: grey for the shared class, then Vega's tableau
  // colours (less their greys), in turn.
  function classColours(count) {
    const strong = vega.scheme('tableau10').filter((c) => c !== '#bab0ac');
    const light = vega.scheme('tableau20').filter((c, i) => i % 2 === 1 && c !== '#bab0ac');
    const palette = strong.concat(light);
    const colours = [SHARED_COLOUR];
    for (let c = 1; c < count; ++c) colours.push(palette[(c - 1) % palette.length]);
    return colours;
  }

  function blockName(report, block) {
    const label = report.classes[block].label;
    return block === 0 ? 'shared (' + (label === '' ? 'no label' : label) + ')' : label;
  }

  function prepare(report) {
    const words = report.words;
    const tokens = report.sizes.tokens;
    const model = {
      report: report,
      colours: classColours(report.classes.length),
      blockNames: report.classes.map((c, b) => blockName(report, b)),
      topics: [],
      entries: [],        // one row per (topic, candidate word), and the salient words as topic -1
      wordTopics: new Map()  // table word -> [{topic, phi}]
    };
    report.topics.forEach((t, i) => {
      model.topics.push({
        topic: i, number: i + 1, block: t.block, share: t.share, tokens: t.tokens,
        x: t.x, y: t.y, coherence: t.coherence,
        top: t.words.slice(0, 6).map((w) => words.text[w]).join(' ')
      });
      t.words.forEach((w, k) => {
        model.entries.push(entry(words, tokens, i, w, t.phi[k], k));
        if (!model.wordTopics.has(w)) model.wordTopics.set(w, []);
        model.wordTopics.get(w).push({topic: i, phi: t.phi[k]});
      });
    });
    report.salientWords.forEach((w, k) => model.entries.push(entry(words, tokens, -1, w, null, k)));
    return model;
  }

  function entry(words, tokens, topic, w, phi, order) {
    return {topic: topic, word: w, text: words.text[w], count: words.count[w],
            share: words.count[w] / tokens, phi: phi, order: order};
  }

  // P(t | w) over the topics where w is a candidate, and the part of it
  // they hold.
  function wordWeights(model, w) {
    const weights = {};
    let held = 0;
    const marginal = model.report.words.marginal[w];
    for (const {topic, phi} of model.wordTopics.get(w) || []) {
      const p = marginal > 0 ? phi * model.topics[topic].share / marginal : 0;
      weights[topic] = p;
      held += p;
    }
    return {weights: weights, held: Math.min(1, held), topics: (model.wordTopics.get(w) || []).length};
  }

  // ---- The charts, as Vega reads them ----

  function mapChart(model) {
    const topics = model.topics;
    const reach = Math.max(1e-12, ...topics.map((t) => Math.max(Math.abs(t.x), Math.abs(t.y))));
    const maxShare = Math.max(...topics.map((t) => t.share), 1e-12);
    // The circles cover about a sixth of the map, each at least visible.
    const maxArea = Math.max(60, Math.min(9000, MAP_SIZE * MAP_SIZE * maxShare / 6));
    return {
      width: MAP_SIZE, height: MAP_SIZE, padding: 5, autosize: 'pad',
      signals: [
        {name: 'selectedTopic', value: null,
         on: [{events: '@circles:click', update: 'datum.topic === selectedTopic ? null : datum.topic'}]},
        {name: 'wordWeights', value: null},
        {name: 'blockNames', value: model.blockNames},
        {name: 'showNumbers', value: topics.length <= 150}
      ],
      data: [{name: 'topics', values: topics}],
      scales: [
        {name: 'x', type: 'linear', domain: [-reach, reach], range: 'width', padding: 36, nice: false, zero: false},
        {name: 'y', type: 'linear', domain: [-reach, reach], range: 'height', padding: 36, nice: false, zero: false},
        {name: 'shareArea', type: 'linear', domain: [0, maxShare], range: [0, maxArea]},
        {name: 'wordArea', type: 'linear', domain: [0, 1], range: [0, 9000]},
        {name: 'colour', type: 'ordinal', domain: model.colours.map((c, b) => b), range: model.colours}
      ],
      legends: [{
        fill: 'colour', title: 'Block', orient: 'bottom', direction: 'horizontal', columns: 4,
        values: usedBlocks(model),
        encode: {labels: {update: {text: {signal: 'blockNames[datum.value]'}}}}
      }],
      marks: [
        {type: 'rule', encode: {update: {x: {value: 0}, x2: {signal: 'width'}, y: {scale: 'y', value: 0},
                                         stroke: {value: '#e4e4e4'}}}},
        {type: 'rule', encode: {update: {y: {value: 0}, y2: {signal: 'height'}, x: {scale: 'x', value: 0},
                                         stroke: {value: '#e4e4e4'}}}},
        {type: 'symbol', name: 'circles', from: {data: 'topics'},
         sort: {field: 'datum.share', order: 'descending'},
         encode: {
           enter: {shape: {value: 'circle'}, cursor: {value: 'pointer'},
                   description: {signal: "'topic ' + datum.number"}},
           update: {
             x: {scale: 'x', field: 'x'}, y: {scale: 'y', field: 'y'},
             size: {signal: "wordWeights ? scale('wordArea', wordWeights[datum.topic] || 0) : scale('shareArea', datum.share)"},
             fill: {scale: 'colour', field: 'block'},
             fillOpacity: {signal: 'datum.topic === selectedTopic ? 0.95 : 0.6'},
             stroke: {signal: "datum.topic === selectedTopic ? '#111' : '#fff'"},
             strokeWidth: {signal: 'datum.topic === selectedTopic ? 2.5 : 0.7'},
             tooltip: {signal: "{'topic': datum.number, 'block': blockNames[datum.block], " +
                               "'share of the tokens': format(datum.share, '.2%'), 'words': datum.top}"}
           }
         }},
        {type: 'text', name: 'numbers', from: {data: 'topics'}, interactive: false,
         encode: {update: {
           x: {scale: 'x', field: 'x'}, y: {scale: 'y', field: 'y'}, text: {field: 'number'},
           align: {value: 'center'}, baseline: {value: 'middle'}, fontSize: {value: 10},
           fill: {value: '#222'}, opacity: {signal: 'showNumbers ? 1 : 0'}}}}
      ]
    };
  }

  function usedBlocks(model) {
    return model.report.classes.map((c, b) => b).filter((b) => model.report.classes[b].topics > 0);
  }

  function barsChart(model) {
    const n = model.report.barWords;
    // As many rows as a topic can fill: a small model has fewer words.
    const rows = Math.max(1, Math.min(n, Math.max(model.report.salientWords.length,
                                                  ...model.report.topics.map((t) => t.words.length))));
    return {
      width: 400, height: rows * 16, padding: {left: 134, right: 12, top: 4, bottom: 4}, autosize: 'pad',
      signals: [
        {name: 'lambda', value: 1,
         bind: {input: 'range', min: 0, max: 1, step: 0.01, name: '\u03bb (relevance)'}},
        {name: 'topic', value: -1},
        {name: 'topicTokens', value: 0},
        {name: 'topicColour', value: CORPUS_BAR},
        {name: 'barWords', value: n},
        {name: 'selectedWord', value: null,
         on: [{events: '@wordLabels:click, @corpusBars:click, @topicBars:click',
               update: 'datum.word === selectedWord ? null : datum.word'}]}
      ],
      data: [
        {name: 'entries', values: model.entries},
        {name: 'shown', source: 'entries', transform: [
          {type: 'filter', expr: 'datum.topic === topic'},
          {type: 'formula', as: 'relevance',
           expr: 'datum.topic < 0 ? -datum.order : lambda * log(datum.phi) + (1 - lambda) * log(datum.phi / datum.share)'},
          {type: 'window', sort: {field: ['relevance', 'word'], order: ['descending', 'ascending']},
           ops: ['row_number'], as: ['rank']},
          {type: 'filter', expr: 'datum.rank <= barWords'},
          {type: 'formula', as: 'inTopic', expr: 'datum.topic < 0 ? 0 : datum.phi * topicTokens'}
        ]}
      ],
      scales: [
        {name: 'y', type: 'band', range: 'height', padding: 0.15,
         domain: {data: 'shown', field: 'word', sort: {field: 'rank', op: 'min', order: 'ascending'}}},
        {name: 'x', type: 'linear', domain: {data: 'shown', fields: ['count', 'inTopic']}, range: 'width', nice: true, zero: true},
        {name: 'kind', type: 'ordinal', domain: ['corpus', 'topic'], range: {signal: '[' + JSON.stringify(CORPUS_BAR) + ', topicColour]'}}
      ],
      axes: [{orient: 'bottom', scale: 'x', format: '~s', title: 'tokens', tickCount: 5, grid: true}],
      legends: [{fill: 'kind', orient: 'top', direction: 'horizontal',
                 encode: {labels: {update: {text: {signal: "datum.value === 'corpus' ? 'in the corpus' : 'estimated in the topic'"}}}}}],
      marks: [
        {type: 'rect', name: 'corpusBars', from: {data: 'shown'}, encode: {update: barEncoding('count', CORPUS_BAR)}},
        {type: 'rect', name: 'topicBars', from: {data: 'shown'}, encode: {update: barEncoding('inTopic', null)}},
        {type: 'text', name: 'wordLabels', from: {data: 'shown'},
         encode: {update: {
           x: {value: -6}, y: {scale: 'y', field: 'word', band: 0.5}, text: {field: 'text'},
           align: {value: 'right'}, baseline: {value: 'middle'}, limit: {value: 126}, cursor: {value: 'pointer'},
           fontSize: {value: 12},
           fontWeight: {signal: "datum.word === selectedWord ? 'bold' : 'normal'"},
           fill: {signal: "datum.word === selectedWord ? '#000' : '#333'"}}}}
      ]
    };
  }

  function barEncoding(field, colour) {
    return {
      y: {scale: 'y', field: 'word'}, height: {scale: 'y', band: 1},
      x: {scale: 'x', value: 0}, x2: {scale: 'x', field: field},
      fill: colour ? {value: colour} : {signal: 'topicColour'}, cursor: {value: 'pointer'},
      tooltip: {signal: "{'word': datum.text, 'in the corpus': format(datum.count, ','), " +
                        "'estimated in the topic': format(datum.inTopic, ',.1f')}"}
    };
  }

  function heatChart(model) {
    const report = model.report;
    const NT = report.topics.length;
    const cell = Math.max(1, Math.min(32, Math.floor(1060 / NT)));
    const cells = [];
    report.classTopicMeans.forEach((means, c) => {
      for (let t = 0; t < NT; ++t)
        cells.push({cls: c, topic: t, block: report.topics[t].block, mean: means === null ? null : means[t]});
    });
    const blocks = report.classes
      .map((c, b) => ({block: b, first: c.firstTopic, last: c.firstTopic + c.topics - 1, topics: c.topics}))
      .filter((b) => b.topics > 0);
    const step = Math.max(1, Math.ceil(NT / 25));
    const ticks = [];
    for (let t = 0; t < NT; t += step) ticks.push(t);
    return {
      width: cell * NT, height: 22 * report.classes.length,
      padding: {left: 8, right: 8, top: 26, bottom: 4}, autosize: 'pad',
      signals: [
        {name: 'selectedTopic', value: null},
        {name: 'clickedTopic', value: null, on: [{events: '@cells:click', update: 'datum.topic'}]},
        {name: 'classNames', value: report.classes.map((c, i) => i === 0 ? blockName(report, 0) : c.label)},
        {name: 'blockNames', value: model.blockNames}
      ],
      data: [{name: 'cellData', values: cells}, {name: 'blockData', values: blocks}],
      scales: [
        {name: 'x', type: 'band', domain: {data: 'cellData', field: 'topic', sort: true}, range: 'width'},
        {name: 'y', type: 'band', domain: {data: 'cellData', field: 'cls', sort: true}, range: 'height', padding: 0.06},
        {name: 'shade', type: 'linear', domain: {data: 'cellData', field: 'mean'}, range: {scheme: 'blues'}, zero: true},
        {name: 'colour', type: 'ordinal', domain: model.colours.map((c, b) => b), range: model.colours}
      ],
      axes: [
        {orient: 'left', scale: 'y', domain: false, ticks: false, title: 'class',
         encode: {labels: {update: {text: {signal: 'classNames[datum.value]'}}}}},
        {orient: 'bottom', scale: 'x', values: ticks, title: 'topic', labelFontSize: 10,
         encode: {labels: {update: {text: {signal: 'datum.value + 1'}}}}}
      ],
      legends: [{fill: 'shade', title: 'mean proportion', orient: 'right', gradientLength: 90, format: '.0%'}],
      marks: [
        {type: 'rect', name: 'cells', from: {data: 'cellData'},
         encode: {update: {
           x: {scale: 'x', field: 'topic'}, width: {scale: 'x', band: 1},
           y: {scale: 'y', field: 'cls'}, height: {scale: 'y', band: 1},
           fill: {signal: "datum.mean === null ? '#f1f1f1' : datum.mean === 0 ? '#fff' : scale('shade', datum.mean)"},
           cursor: {value: 'pointer'},
           tooltip: {signal: "{'class': classNames[datum.cls], 'topic': datum.topic + 1, " +
                             "'block': blockNames[datum.block], " +
                             "'mean proportion': datum.mean === null ? 'no documents' : format(datum.mean, '.2%')}"}}}},
        {type: 'rect', name: 'blockStrips', from: {data: 'blockData'}, interactive: false,
         encode: {update: {
           x: {scale: 'x', field: 'first'}, x2: {signal: "scale('x', datum.last) + bandwidth('x')"},
           y: {value: -7}, height: {value: 5}, fill: {scale: 'colour', field: 'block'}}}},
        {type: 'text', name: 'blockLabels', from: {data: 'blockData'}, interactive: false,
         encode: {update: {
           x: {signal: "(scale('x', datum.first) + scale('x', datum.last) + bandwidth('x')) / 2"},
           y: {value: -11}, text: {signal: 'blockNames[datum.block]'}, align: {value: 'center'},
           limit: {signal: "max(0, scale('x', datum.last) + bandwidth('x') - scale('x', datum.first) - 2)"},
           fontSize: {value: 11}, fill: {value: '#444'}}}},
        {type: 'rule', name: 'blockEdges', from: {data: 'blockData'}, interactive: false,
         encode: {update: {
           x: {scale: 'x', field: 'first'}, y: {value: -7}, y2: {signal: 'height'},
           stroke: {value: '#555'}, strokeWidth: {value: 1}, opacity: {signal: 'datum.first > 0 ? 1 : 0'}}}},
        {type: 'rect', name: 'selectedColumn', interactive: false,
         encode: {update: {
           x: {signal: "selectedTopic === null ? 0 : scale('x', selectedTopic)"},
           width: {signal: "bandwidth('x')"}, y: {value: 0}, y2: {signal: 'height'},
           fill: {value: 'transparent'}, stroke: {value: '#d62728'}, strokeWidth: {value: 2},
           opacity: {signal: 'selectedTopic === null ? 0 : 1'}}}}
      ]
    };
  }

  // A line per series over the iterations; points where they are few.
  function traceChart(title, rows, series, colours, format) {
    return {
      width: 330, height: 170, padding: 5, autosize: 'pad',
      title: {text: title, anchor: 'start', fontSize: 13, fontWeight: 600},
      signals: [{name: 'seriesNames', value: series}],
      data: [{name: 'points', values: rows}],
      scales: [
        {name: 'x', type: 'linear', domain: {data: 'points', field: 'iteration'}, range: 'width', zero: false, nice: false},
        {name: 'y', type: 'linear', domain: {data: 'points', field: 'value'}, range: 'height', zero: false, nice: true},
        {name: 'colour', type: 'ordinal', domain: series.map((s, i) => i), range: colours}
      ],
      axes: [
        {orient: 'bottom', scale: 'x', title: 'iteration', tickCount: 5, format: 'd'},
        {orient: 'left', scale: 'y', tickCount: 5, format: format, grid: true}
      ],
      legends: series.length > 1 ? [{stroke: 'colour', orient: 'right', symbolType: 'stroke',
                                     encode: {labels: {update: {text: {signal: 'seriesNames[datum.value]'}}}}}] : [],
      marks: [
        {type: 'group', from: {facet: {name: 'one', data: 'points', groupby: 'series'}},
         marks: [{type: 'line', from: {data: 'one'},
                  encode: {update: {x: {scale: 'x', field: 'iteration'}, y: {scale: 'y', field: 'value'},
                                    stroke: {scale: 'colour', field: 'series'}, strokeWidth: {value: 1.5}}}}]},
        {type: 'symbol', from: {data: 'points'},
         encode: {update: {x: {scale: 'x', field: 'iteration'}, y: {scale: 'y', field: 'value'}, size: {value: 14},
                           fill: {scale: 'colour', field: 'series'}, opacity: {value: rows.length <= 60 ? 1 : 0},
                           tooltip: {signal: "{'iteration': datum.iteration, 'value': datum.value}"}}}}
      ]
    };
  }

  function documentChart(model) {
    return {
      width: 360, height: 20, padding: {left: 90, right: 10, top: 4, bottom: 4},
      autosize: 'pad',
      signals: [{name: 'clickedTopic', value: null,
                 on: [{events: '@documentBars:click', update: 'datum.topic >= 0 ? datum.topic : null'}]}],
      data: [{name: 'rows', values: []}],
      scales: [
        {name: 'y', type: 'band', domain: {data: 'rows', field: 'label'}, range: 'height', padding: 0.15},
        {name: 'x', type: 'linear', domain: [0, 1], range: 'width'},
        {name: 'colour', type: 'ordinal', domain: model.colours.map((c, b) => b).concat([-1]),
         range: model.colours.concat(['#e0e0e0'])}
      ],
      axes: [{orient: 'bottom', scale: 'x', format: '.0%', tickCount: 5, grid: true},
             {orient: 'left', scale: 'y', ticks: false, domain: false}],
      marks: [{type: 'rect', name: 'documentBars', from: {data: 'rows'},
               encode: {update: {
                 y: {scale: 'y', field: 'label'}, height: {scale: 'y', band: 1},
                 x: {scale: 'x', value: 0}, x2: {scale: 'x', field: 'proportion'},
                 fill: {scale: 'colour', field: 'block'}, cursor: {signal: "datum.topic >= 0 ? 'pointer' : 'default'"},
                 tooltip: {signal: "{'': datum.label, 'proportion': format(datum.proportion, '.1%'), 'words': datum.words}"}}}}]
    };
  }

  // ---- Building the page ----

  async function makeView(selector, chart) {
    const view = new vega.View(vega.parse(chart), {renderer: 'svg', container: selector, hover: true});
    await view.runAsync();
    return view;
  }

  function setText(id, text) { document.getElementById(id).textContent = text; }

  function number(x) { return Math.round(x).toLocaleString('en-US'); }

  function counted(n, noun) { return number(n) + ' ' + noun + (n === 1 ? '' : 's'); }

  function percent(x) { return (100 * x).toFixed(x < 0.01 ? 2 : 1) + '%'; }

  // UMass and NPMI as the fit scored them, or '' where there are none.
  function coherenceText(coherence) {
    if (coherence === null) return '';
    const score = (x) => x === null ? 'none' : x.toFixed(3);
    return 'UMass ' + score(coherence.umass) + ', NPMI ' + score(coherence.npmi);
  }

  function fillHeader(report) {
    const s = report.sizes;
    if (report.title) { setText('title', report.title); document.title = report.title + ' \u2013 Velmora report'; }
    const blocks = report.classes.filter((c) => c.topics > 0).length;
    setText('sizes', [s.NT + (s.NT === 1 ? ' topic' : ' topics') + ' in ' + blocks + (blocks === 1 ? ' block' : ' blocks'),
                      s.NC + (s.NC === 1 ? ' class' : ' classes'), counted(s.ND, 'document'),
                      counted(s.NW, 'word'), counted(s.tokens, 'token')].join(' \u00b7 '));
  }

  async function makeTraces(model, views) {
    const traces = model.report.traces;
    const single = (trace) => trace.iteration.map((it, i) => ({iteration: it, value: trace.value[i], series: 0}));
    const panels = [
      ['trace-loglik', 'Log-likelihood', traces.loglik ? single(traces.loglik) : null, ['log-likelihood'], ['#4c78a8'], '~s'],
      ['trace-beta', 'Beta', traces.beta ? single(traces.beta) : null, ['beta'], ['#f58518'], '.3~g']
    ];
    if (traces.alphaSum) {
      const rows = [];
      traces.alphaSum.forEach((trace, c) => {
        if (trace) trace.iteration.forEach((it, i) => rows.push({iteration: it, value: trace.value[i], series: c}));
      });
      panels.push(['trace-alpha', 'Sum of each class\u2019s alpha', rows.length ? rows : null,
                   model.report.classes.map((c, i) => i === 0 ? model.blockNames[0] : c.label), model.colours, '.3~g']);
    } else {
      panels.push(['trace-alpha', 'Sum of each class\u2019s alpha', null, [], [], '']);
    }
    for (const [id, title, rows, series, colours, format] of panels) {
      if (rows === null) {
        const box = document.getElementById(id);
        box.className = 'missing';
        box.textContent = title + ': not recorded by this run';
        continue;
      }
      views[id] = await makeView('#' + id, traceChart(title, rows, series, colours, format));
    }
  }

  // The run as a table of key paths: an object of plain values on one row,
  // numbers to six digits, long lists shortened.
  function fillRun(run) {
    const box = document.getElementById('run');
    if (run === null || typeof run !== 'object') { box.textContent = 'No record of the run.'; return; }
    const table = document.createElement('table');
    table.className = 'run';
    const add = (key, value) => {
      const row = table.insertRow();
      row.insertCell().textContent = key;
      row.insertCell().textContent = value;
    };
    const plain = (v) => v === null || typeof v !== 'object';
    const show = (v) => v === null ? 'none'
      : typeof v === 'number' && !Number.isInteger(v) ? String(Number(v.toPrecision(6))) : String(v);
    const walk = (prefix, value) => {
      if (Array.isArray(value) && value.every(plain)) {
        const shown = value.slice(0, 12).map(show).join(', ');
        add(prefix, '[' + shown + (value.length > 12 ? ', \u2026 ' + value.length + ' in all' : '') + ']');
      } else if (!plain(value) && prefix !== '' && !Array.isArray(value) && Object.values(value).every(plain)) {
        add(prefix, Object.entries(value).map(([k, v]) => k + ': ' + show(v)).join(' \u00b7 '));
      } else if (!plain(value)) {
        const keys = Object.keys(value);
        if (keys.length === 0) add(prefix, Array.isArray(value) ? '[]' : '{}');
        for (const k of keys) walk(prefix === '' ? k : prefix + (Array.isArray(value) ? '[' + k + ']' : '.' + k), value[k]);
      } else {
        add(prefix, show(value));
      }
    };
    walk('', run);
    box.appendChild(table);
  }

  function makeDocumentBrowser(model, views, selectTopic) {
    const docs = model.report.documents;
    const search = document.getElementById('doc-search');
    const list = document.getElementById('doc-list');
    const shown = docs.name.length;
    setText('doc-count', shown < docs.total
      ? number(shown) + ' of ' + number(docs.total) + ' documents, evenly spaced through the corpus.'
      : number(shown) + (shown === 1 ? ' document.' : ' documents.'));
    let selected = null;
    const show = (d, item) => {
      if (selected) selected.classList.remove('selected');
      selected = item;
      item.classList.add('selected');
      const c = docs.class[d];
      setText('doc-caption', docs.name[d] + ' \u00b7 class ' + (c === 0 ? model.blockNames[0] : model.report.classes[c].label) +
              ' \u00b7 ' + number(docs.tokens[d]) + ' tokens');
      const rows = docs.topics[d].map((t, k) => ({
        label: 'topic ' + (t + 1), topic: t, block: model.topics[t].block,
        proportion: docs.proportions[d][k], words: model.topics[t].top}));
      const rest = 1 - rows.reduce((sum, r) => sum + r.proportion, 0);
      if (rest > 0.0005) rows.push({label: 'other topics', topic: -1, block: -1, proportion: rest, words: ''});
      document.getElementById('doc-chart').hidden = false;
      views.document.data('rows', rows).height(20 * rows.length).runAsync();
    };
    const refill = () => {
      const query = search.value.trim().toLowerCase();
      list.replaceChildren();
      let matches = 0;
      for (let d = 0; d < shown; ++d) {
        if (query !== '' && !docs.name[d].toLowerCase().includes(query)) continue;
        if (++matches > LISTED_DOCUMENTS) continue;
        const item = document.createElement('li');
        const name = document.createElement('span');
        name.textContent = docs.name[d];
        const cls = document.createElement('span');
        cls.className = 'class';
        cls.textContent = docs.class[d] === 0 ? model.blockNames[0] : model.report.classes[docs.class[d]].label;
        item.append(name, cls);
        item.addEventListener('click', () => show(d, item));
        list.appendChild(item);
      }
      if (matches > LISTED_DOCUMENTS) {
        const more = document.createElement('li');
        more.textContent = (matches - LISTED_DOCUMENTS).toLocaleString('en-US') + ' more: narrow the search';
        list.appendChild(more);
      }
    };
    search.addEventListener('input', refill);
    refill();
    views.document.addSignalListener('clickedTopic', (name, t) => { if (t !== null) selectTopic(t); });
  }

  // ---- Choices passed between the charts ----

  function wire(model, views) {
    const state = {topic: null, word: null};

    const captionTopic = () => {
      const t = state.topic;
      if (t === null) {
        setText('bars-caption', 'No topic chosen: the ' + model.report.barWords +
                ' most salient words of the corpus, with their tokens.');
        return;
      }
      const topic = model.topics[t];
      let text = 'Topic ' + topic.number + ' \u00b7 block ' + model.blockNames[topic.block] + ' \u00b7 ' +
                 percent(topic.share) + ' of the tokens (about ' + number(topic.tokens) + ')';
      const coherence = coherenceText(topic.coherence);
      if (coherence !== '') text += ' \u00b7 coherence ' + coherence;
      setText('bars-caption', text);
    };

    const captionMap = (weights) => {
      if (state.word === null) {
        setText('map-caption', 'Circle areas: each topic\u2019s share of the tokens.');
        return;
      }
      const word = model.report.words.text[state.word];
      setText('map-caption', 'Circle areas: P(topic | \u201c' + word + '\u201d) over the ' + weights.topics +
              (weights.topics === 1 ? ' topic' : ' topics') + ' where it is a candidate word, which hold ' +
              percent(weights.held) + ' of it.');
    };

    const selectTopic = (t) => {
      if (t === state.topic) return;
      state.topic = t;
      const topic = t === null ? null : model.topics[t];
      views.map.signal('selectedTopic', t).runAsync();
      views.heat.signal('selectedTopic', t).runAsync();
      views.bars.signal('topic', t === null ? -1 : t)
        .signal('topicTokens', t === null ? 0 : topic.tokens)
        .signal('topicColour', t === null ? CORPUS_BAR : model.colours[topic.block]).runAsync();
      captionTopic();
    };

    const selectWord = (w) => {
      if (w === state.word) return;
      state.word = w;
      const weights = w === null ? null : wordWeights(model, w);
      views.map.signal('wordWeights', weights ? weights.weights : null).runAsync();
      views.bars.signal('selectedWord', w).runAsync();
      captionMap(weights);
    };

    // A listener runs inside the view's update; the others follow after it.
    const later = (f) => (name, value) => setTimeout(() => f(value), 0);
    views.map.addSignalListener('selectedTopic', later(selectTopic));
    views.heat.addSignalListener('clickedTopic', later((t) => { if (t !== null) selectTopic(t); }));
    views.bars.addSignalListener('selectedWord', later(selectWord));
    document.getElementById('clear').addEventListener('click', () => { selectTopic(null); selectWord(null); });
    captionTopic();
    captionMap(null);
    return selectTopic;
  }

  function fail(error) {
    const box = document.getElementById('error');
    box.style.display = 'block';
    box.textContent = 'The report cannot be shown: ' + (error && error.message ? error.message : error);
    console.error(error);
  }

  async function main() {
    const report = readReport();
    const model = prepare(report);
    const views = {};
    window.velmoraReport = {report: report, views: views, ready: false, renderMs: null};
    fillHeader(report);
    views.map = await makeView('#map', mapChart(model));
    views.bars = await makeView('#bars', barsChart(model));
    views.heat = await makeView('#heatmap', heatChart(model));
    await makeTraces(model, views);
    views.document = await makeView('#doc-chart', documentChart(model));
    const selectTopic = wire(model, views);
    makeDocumentBrowser(model, views, selectTopic);
    fillRun(report.run);
    window.velmoraReport.ready = true;
    window.velmoraReport.renderMs = performance.now();
    document.body.setAttribute('data-ready', 'true');
  }

  main().catch(fail);
})();
