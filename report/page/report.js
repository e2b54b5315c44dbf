// The report page: reads the embedded JSON document (report/SCHEMA.md) and
// draws it with Vega. Each chart is a Vega chart description built from the
// document; the glue at the end passes a choice made in one chart or table
// (a topic, a word, a document) to the others. Text from the corpus reaches
// the page only through Vega's text marks and DOM textContent, never as
// HTML.
(function () {
  'use strict';

  const SHARED_COLOUR = '#9e9e9e';
  const CORPUS_BAR = '#c9c9c9';
  const CHOSEN = '#d62728';
  const LISTED_DOCUMENTS = 200;
  const TABLE_WORDS = 10;
  const MAP_MOST = 560, MAP_LEAST = 380;
  const BAR_LABELS = 134;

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
      wordTopics: new Map(),  // table word -> Map(topic -> phi) where it is a candidate
      otherWeights: new Map()  // table word -> Map(topic -> P(topic | word)) listed beyond those
    };
    const above = (w) => {
      if (!model.wordTopics.has(w)) model.wordTopics.set(w, new Map());
      return model.wordTopics.get(w);
    };
    report.topics.forEach((t, i) => {
      model.topics.push({
        topic: i, number: i + 1, block: t.block, share: t.share, tokens: t.tokens,
        x: t.x, y: t.y, coherence: t.coherence,
        top: t.words.slice(0, 3).map((w) => words.text[w]).join(' '),
        tableWords: t.words.slice(0, TABLE_WORDS).map((w) => words.text[w])
      });
      t.words.forEach((w, k) => {
        model.entries.push(entry(words, tokens, i, w, t.phi[k], k));
        above(w).set(i, t.phi[k]);
      });
    });
    words.topics.forEach((topics, w) => {
      if (topics.length) model.otherWeights.set(w, new Map(topics.map((t, k) => [t, words.weight[w][k] / 10000])));
    });
    report.salientWords.forEach((w, k) => model.entries.push(entry(words, tokens, -1, w, null, k)));
    return model;
  }

  function entry(words, tokens, topic, w, phi, order) {
    return {topic: topic, word: w, text: words.text[w], count: words.count[w],
            share: words.count[w] / tokens, phi: phi, order: order};
  }

  // P(t | w) = phi_tw share_t / m_w over every topic: phi_tw is the word's
  // where it is a candidate; elsewhere P(t | w) is the one listed for the
  // word, else the topic's floor gives it.
  function wordWeights(model, w) {
    const report = model.report;
    const marginal = report.words.marginal[w];
    const candidate = model.wordTopics.get(w) || new Map();
    const other = model.otherWeights.get(w) || new Map();
    const weights = report.topics.map((t, i) => {
      if (other.has(i)) return other.get(i);
      const phi = candidate.has(i) ? candidate.get(i) : t.floor;
      return marginal > 0 ? phi * t.share / marginal : 0;
    });
    const order = weights.map((p, t) => t).sort((a, b) => weights[b] - weights[a] || a - b);
    return {weights: weights, order: order};
  }

  // ---- The charts, as Vega reads them ----

  // The map: zoom with the wheel or the buttons, pan by dragging, the whole
  // map again by double-clicking. Numbers that would overlap another are
  // left out (Vega's label transform) and pointing at a circle shows its
  // number and words; the chosen topic has a halo, an outline and its label
  // whatever the zoom.
  function mapChart(model, size) {
    const topics = model.topics;
    const maxShare = Math.max(...topics.map((t) => t.share), 1e-12);
    // The circles cover about a sixth of the map, each at least visible.
    const maxArea = Math.max(60, Math.min(9000, MAP_MOST * MAP_MOST * maxShare / 6));
    const area = "wordWeights ? scale('wordArea', wordWeights[datum.topic]) : scale('shareArea', datum.share)";
    const whole = wholeMap(topics);
    const outlined = (name, source, encode) => ({
      type: 'text', name: name, from: {data: source}, interactive: false,
      encode: {update: Object.assign({
        x: {scale: 'x', field: 'x'}, y: {signal: "scale('y', datum.y) - sqrt(datum.area) / 2 - 6"},
        align: {value: 'center'}, baseline: {value: 'bottom'}, fontSize: {value: 12}, fontWeight: {value: 'bold'}
      }, encode)}
    });
    const ring = (name, colour, width) => ({
      type: 'symbol', name: name, from: {data: 'chosen'}, interactive: false,
      encode: {update: {
        x: {scale: 'x', field: 'x'}, y: {scale: 'y', field: 'y'}, shape: {value: 'circle'},
        size: {signal: 'pow(sqrt(max(datum.area, 30)) + 16, 2)'},
        fill: {value: 'transparent'}, stroke: {value: colour}, strokeWidth: {value: width}}}
    });
    return {
      width: size, height: size, padding: 5, autosize: 'pad',
      signals: [
        {name: 'selectedTopic', value: null,
         on: [{events: '@circles:click', update: 'datum.topic === selectedTopic ? null : datum.topic'}]},
        {name: 'hoverTopic', value: null,
         on: [{events: '@circles:pointerover', update: 'datum.topic'},
              {events: '@circles:pointerout', update: 'null'}]},
        {name: 'wordWeights', value: null},
        {name: 'blockNames', value: model.blockNames},
        {name: 'whole', value: whole},
        {name: 'down', value: null,
         on: [{events: 'pointerdown', update: 'xy()'}, {events: 'window:pointerup', update: 'null'}]},
        {name: 'xcur', value: null, on: [{events: 'pointerdown', update: 'slice(xdom)'}]},
        {name: 'ycur', value: null, on: [{events: 'pointerdown', update: 'slice(ydom)'}]},
        {name: 'delta', value: [0, 0],
         on: [{events: [{source: 'window', type: 'pointermove', consume: true,
                         between: [{type: 'pointerdown'}, {source: 'window', type: 'pointerup'}]}],
               update: 'down ? [down[0] - x(), y() - down[1]] : [0, 0]'}]},
        {name: 'anchor', value: [0, 0],
         on: [{events: 'wheel', update: "[invert('x', x()), invert('y', y())]"}]},
        {name: 'zoom', value: 1,
         on: [{events: 'wheel!', force: true, update: 'pow(1.001, event.deltaY * pow(16, event.deltaMode))'}]},
        {name: 'xdom', value: whole.x,
         on: [{events: {signal: 'delta'},
               update: 'down ? [xcur[0] + span(xcur) * delta[0] / width, xcur[1] + span(xcur) * delta[0] / width] : xdom'},
              {events: {signal: 'zoom'},
               update: '[anchor[0] + (xdom[0] - anchor[0]) * zoom, anchor[0] + (xdom[1] - anchor[0]) * zoom]'},
              {events: 'dblclick', update: 'whole.x'}]},
        {name: 'ydom', value: whole.y,
         on: [{events: {signal: 'delta'},
               update: 'down ? [ycur[0] + span(ycur) * delta[1] / height, ycur[1] + span(ycur) * delta[1] / height] : ydom'},
              {events: {signal: 'zoom'},
               update: '[anchor[1] + (ydom[0] - anchor[1]) * zoom, anchor[1] + (ydom[1] - anchor[1]) * zoom]'},
              {events: 'dblclick', update: 'whole.y'}]}
      ],
      data: [
        {name: 'topics', values: topics,
         transform: [{type: 'formula', as: 'area', expr: area}]},
        {name: 'chosen', source: 'topics', transform: [{type: 'filter', expr: 'datum.topic === selectedTopic'}]},
        {name: 'pointed', source: 'topics',
         transform: [{type: 'filter', expr: 'datum.topic === hoverTopic && datum.topic !== selectedTopic'}]}
      ],
      scales: [
        {name: 'x', type: 'linear', domain: {signal: 'xdom'}, range: 'width', nice: false, zero: false},
        {name: 'y', type: 'linear', domain: {signal: 'ydom'}, range: 'height', nice: false, zero: false},
        {name: 'shareArea', type: 'linear', domain: [0, maxShare], range: [0, maxArea]},
        {name: 'wordArea', type: 'linear', domain: [0, 1], range: [0, 9000]},
        {name: 'colour', type: 'ordinal', domain: model.colours.map((c, b) => b), range: model.colours}
      ],
      legends: [{
        fill: 'colour', title: 'Block', orient: 'bottom', direction: 'horizontal', columns: 4,
        values: usedBlocks(model),
        encode: {labels: {update: {text: {signal: 'blockNames[datum.value]'}}}}
      }],
      marks: [{
        type: 'group', name: 'plane', clip: true,
        encode: {update: {width: {signal: 'width'}, height: {signal: 'height'},
                          stroke: {value: '#eee'}, fill: {value: '#fff'}}},
        marks: [
          {type: 'rule', interactive: false,
           encode: {update: {x: {value: 0}, x2: {signal: 'width'}, y: {scale: 'y', value: 0}, stroke: {value: '#e4e4e4'}}}},
          {type: 'rule', interactive: false,
           encode: {update: {y: {value: 0}, y2: {signal: 'height'}, x: {scale: 'x', value: 0}, stroke: {value: '#e4e4e4'}}}},
          {type: 'symbol', name: 'circles', from: {data: 'topics'},
           sort: {field: 'datum.share', order: 'descending'},
           encode: {
             enter: {shape: {value: 'circle'}, cursor: {value: 'pointer'},
                     description: {signal: "'topic ' + datum.number"}},
             update: {
               x: {scale: 'x', field: 'x'}, y: {scale: 'y', field: 'y'},
               size: {field: 'area'},
               fill: {scale: 'colour', field: 'block'},
               fillOpacity: {signal: 'datum.topic === selectedTopic ? 0.95 : 0.6'},
               stroke: {signal: "datum.topic === selectedTopic ? '#111' : '#fff'"},
               strokeWidth: {signal: 'datum.topic === selectedTopic ? 2 : 0.7'},
               tooltip: {signal: "{'topic': datum.number, 'block': blockNames[datum.block], " +
                                 "'share of the tokens': format(datum.share, '.2%'), 'words': datum.top}"}
             }
           }},
          {type: 'text', name: 'numbers', from: {data: 'circles'}, interactive: false,
           encode: {update: {
             text: {signal: 'datum.datum.number'}, fontSize: {value: 10}, fill: {value: '#222'}}},
           // The label transform runs again when its parameters change: the
           // domains in its size make it follow the zoom and the pan.
           transform: [{type: 'label', size: {signal: '[width + 0 * (xdom[0] + ydom[0] + xdom[1]), height]'},
                        anchor: ['middle', 'top', 'bottom', 'right', 'left'], offset: [0, 1, 1, 1, 1],
                        avoidBaseMark: false}]},
          outlined('pointedHalo', 'pointed', {text: {signal: "datum.number + ' \u00b7 ' + datum.top"},
                                              stroke: {value: '#fff'}, strokeWidth: {value: 4}, fill: {value: '#fff'}}),
          outlined('pointedLabel', 'pointed', {text: {signal: "datum.number + ' \u00b7 ' + datum.top"}, fill: {value: '#111'}}),
          // The chosen topic's halo, over the circles so that no other hides
          // it: a red ring on a white one.
          ring('haloUnder', '#fff', 6),
          ring('halo', CHOSEN, 2.5),
          {type: 'symbol', name: 'chosenOutline', from: {data: 'chosen'}, interactive: false,
           encode: {update: {
             x: {scale: 'x', field: 'x'}, y: {scale: 'y', field: 'y'}, shape: {value: 'circle'},
             size: {signal: 'max(datum.area, 30)'}, fill: {value: 'transparent'},
             stroke: {value: '#111'}, strokeWidth: {value: 2}}}},
          outlined('chosenHalo', 'chosen', {
            y: {signal: "scale('y', datum.y) - (sqrt(max(datum.area, 30)) + 16) / 2 - 4"},
            text: {signal: "'topic ' + datum.number"}, stroke: {value: '#fff'}, strokeWidth: {value: 4}, fill: {value: '#fff'}}),
          outlined('chosenLabel', 'chosen', {
            y: {signal: "scale('y', datum.y) - (sqrt(max(datum.area, 30)) + 16) / 2 - 4"},
            text: {signal: "'topic ' + datum.number"}, fill: {value: CHOSEN}})
        ]
      }]
    };
  }

  // The domains that show every topic with a margin, one scale on both
  // axes so that distances keep their proportions.
  function wholeMap(topics) {
    const xs = topics.map((t) => t.x), ys = topics.map((t) => t.y);
    const centre = (v) => (Math.min(...v) + Math.max(...v)) / 2;
    const span = (v) => Math.max(...v) - Math.min(...v);
    const half = Math.max(1e-12, span(xs), span(ys)) / 2 * 1.12;
    return {x: [centre(xs) - half, centre(xs) + half], y: [centre(ys) - half, centre(ys) + half]};
  }

  function usedBlocks(model) {
    return model.report.classes.map((c, b) => b).filter((b) => model.report.classes[b].topics > 0);
  }

  // The bars: a chosen topic's words with their estimated tokens in the
  // topic on the left, on its own scale, and their tokens in the corpus on
  // the right, on another; before a topic is chosen, the corpus's salient
  // words with their tokens across the whole width.
  function barsChart(model, width) {
    const n = model.report.barWords;
    // As many rows as a topic can fill: a small model has fewer words.
    const rows = Math.max(1, Math.min(n, Math.max(model.report.salientWords.length,
                                                  ...model.report.topics.map((t) => t.words.length))));
    const hidden = {opacity: {signal: 'topic < 0 ? 0 : 1'}};
    return {
      // The size is exactly the width and the padding, whatever the words.
      width: width, height: rows * 16, padding: {left: BAR_LABELS, right: 24, top: 4, bottom: 40}, autosize: 'none',
      signals: [
        {name: 'lambda', value: 1,
         bind: {input: 'range', min: 0, max: 1, step: 0.01, name: '\u03bb (relevance)'}},
        {name: 'topic', value: -1},
        {name: 'topicTokens', value: 0},
        {name: 'topicColour', value: CORPUS_BAR},
        {name: 'barWords', value: n},
        {name: 'split', update: 'topic < 0 ? 0 : round(width * 0.56)'},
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
        {name: 'xTopic', type: 'linear', domain: {data: 'shown', field: 'inTopic'},
         range: {signal: '[0, max(0, split - 18)]'}, nice: true, zero: true},
        {name: 'xCorpus', type: 'linear', domain: {data: 'shown', field: 'count'},
         range: {signal: '[split, width]'}, nice: true, zero: true}
      ],
      axes: [
        {orient: 'bottom', scale: 'xTopic', format: '~s', tickCount: 4, grid: true,
         title: {signal: "topic < 0 ? '' : 'estimated tokens in the topic'"},
         encode: {labels: {update: hidden}, ticks: {update: hidden}, domain: {update: hidden}, grid: {update: hidden}}},
        {orient: 'bottom', scale: 'xCorpus', format: '~s', tickCount: {signal: 'topic < 0 ? 5 : 3'}, grid: true,
         title: 'tokens in the corpus'}
      ],
      marks: [
        {type: 'rect', name: 'corpusBars', from: {data: 'shown'}, encode: {update: barEncoding('xCorpus', 'count', {value: CORPUS_BAR})}},
        {type: 'rect', name: 'topicBars', from: {data: 'shown'}, encode: {update: barEncoding('xTopic', 'inTopic', {signal: 'topicColour'})}},
        {type: 'text', name: 'wordLabels', from: {data: 'shown'},
         encode: {update: {
           x: {value: -6}, y: {scale: 'y', field: 'word', band: 0.5}, text: {field: 'text'},
           align: {value: 'right'}, baseline: {value: 'middle'}, limit: {value: BAR_LABELS - 8}, cursor: {value: 'pointer'},
           fontSize: {value: 12},
           fontWeight: {signal: "datum.word === selectedWord ? 'bold' : 'normal'"},
           fill: {signal: "datum.word === selectedWord ? '#000' : '#333'"}}}}
      ]
    };
  }

  function barEncoding(scale, field, fill) {
    return {
      y: {scale: 'y', field: 'word'}, height: {scale: 'y', band: 1},
      x: {scale: scale, value: 0}, x2: {scale: scale, field: field},
      fill: fill, cursor: {value: 'pointer'},
      tooltip: {signal: "{'word': datum.text, 'in the corpus': format(datum.count, ','), " +
                        "'estimated in the topic': datum.topic < 0 ? '' : format(datum.inTopic, ',.1f') + " +
                        "' (' + format(datum.inTopic / datum.count, '.1%') + ' of the word)'}"}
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

  // A document's largest topics, each labelled with its number and top
  // words, and the rest as "other topics".
  function documentChart(model, width) {
    return {
      width: width, height: 20, padding: {left: 8, right: 10, top: 4, bottom: 4},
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
             {orient: 'left', scale: 'y', ticks: false, domain: false, labelLimit: 230, labelFontSize: 11}],
      marks: [{type: 'rect', name: 'documentBars', from: {data: 'rows'},
               encode: {update: {
                 y: {scale: 'y', field: 'label'}, height: {scale: 'y', band: 1},
                 x: {scale: 'x', value: 0}, x2: {scale: 'x', field: 'proportion'},
                 fill: {scale: 'colour', field: 'block'}, cursor: {signal: "datum.topic >= 0 ? 'pointer' : 'default'"},
                 tooltip: {signal: "{'': datum.label, 'proportion': format(datum.proportion, '.1%')}"}}}},
              {type: 'text', name: 'documentShares', from: {data: 'rows'}, interactive: false,
               encode: {update: {
                 x: {scale: 'x', field: 'proportion', offset: 4}, y: {scale: 'y', field: 'label', band: 0.5},
                 baseline: {value: 'middle'}, fontSize: {value: 11}, fill: {value: '#444'},
                 text: {signal: "format(datum.proportion, '.1%')"}}}}]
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

  function element(tag, text, className) {
    const e = document.createElement(tag);
    if (text !== undefined && text !== null) e.textContent = text;
    if (className) e.className = className;
    return e;
  }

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

  // The charts' widths from their boxes, so that the page fits from 1,024
  // pixels up.
  function mapSize() {
    const box = document.getElementById('map').clientWidth;
    return Math.max(MAP_LEAST, Math.min(MAP_MOST, box - 12));
  }

  function barsWidth() {
    return Math.max(220, document.getElementById('bars').clientWidth - BAR_LABELS - 24);
  }

  function documentWidth() {
    return Math.max(200, document.getElementById('doc-chart').parentElement.clientWidth - 260);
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

  // ---- The topic table ----

  // Every topic with its block, share, coherence and top words: sorted by
  // a column's heading, filtered by number, block or word; a row chooses
  // its topic.
  function makeTopicTable(model, selectTopic) {
    const table = document.getElementById('topic-table');
    const body = table.tBodies[0];
    const box = document.getElementById('topic-box');
    const filter = document.getElementById('topic-filter');
    const NT = model.topics.length;
    const score = (t, measure) => t.coherence === null || t.coherence[measure] === null ? null : t.coherence[measure];
    const columns = [
      {title: 'Topic', key: (t) => t.topic, cell: (t) => String(t.number), className: 'number'},
      {title: 'Block', key: (t) => t.block, cell: null, className: 'block'},
      {title: 'Share', key: (t) => t.share, cell: (t) => percent(t.share), className: 'number', descending: true},
      {title: 'Tokens', key: (t) => t.tokens, cell: (t) => number(t.tokens), className: 'number', descending: true},
      {title: 'UMass', key: (t) => score(t, 'umass'), cell: (t) => scoreText(score(t, 'umass')), className: 'number', descending: true},
      {title: 'NPMI', key: (t) => score(t, 'npmi'), cell: (t) => scoreText(score(t, 'npmi')), className: 'number', descending: true},
      {title: 'Top words', key: (t) => t.tableWords.join(' '), cell: (t) => t.tableWords.join(' '), className: 'words'}
    ];
    const rows = model.topics.map((t) => {
      const row = document.createElement('tr');
      row.dataset.topic = String(t.topic);
      for (const column of columns) {
        if (column.cell) { row.appendChild(element('td', column.cell(t), column.className)); continue; }
        const cell = element('td', null, column.className);
        const swatch = element('span', null, 'swatch');
        swatch.style.background = model.colours[t.block];
        cell.append(swatch, document.createTextNode(model.blockNames[t.block]));
        cell.title = model.blockNames[t.block];
        row.appendChild(cell);
      }
      row.addEventListener('click', () => selectTopic(t.topic === state.chosen ? null : t.topic));
      return row;
    });
    const haystack = model.topics.map((t) => ({
      number: String(t.number), block: model.blockNames[t.block].toLowerCase(),
      words: t.tableWords.map((w) => w.toLowerCase())}));
    const state = {column: 0, descending: false, chosen: null};
    const headings = columns.map((column, k) => {
      const th = element('th', null, column.className === 'number' ? 'number' : '');
      const button = element('button', column.title);
      button.type = 'button';
      button.addEventListener('click', () => {
        state.descending = state.column === k ? !state.descending : Boolean(column.descending);
        state.column = k;
        show();
      });
      th.appendChild(button);
      table.tHead.rows[0].appendChild(th);
      return th;
    });
    // A topic matches when every term of the filter is its number, part of
    // its block's name or the start of one of its top words.
    const matches = (t, terms) => terms.every((term) => {
      const h = haystack[t];
      return h.number === term || h.block.includes(term) || h.words.some((w) => w.startsWith(term));
    });
    const show = () => {
      const column = columns[state.column];
      const sign = state.descending ? -1 : 1;
      const order = model.topics.slice().sort((a, b) => {
        const x = column.key(a), y = column.key(b);
        if (x === y) return a.topic - b.topic;
        if (x === null) return 1;
        if (y === null) return -1;
        return (x < y ? -1 : 1) * sign;
      });
      const terms = filter.value.trim().toLowerCase().split(/\s+/).filter((s) => s !== '');
      const fragment = document.createDocumentFragment();
      let shown = 0;
      for (const t of order) {
        const visible = matches(t.topic, terms);
        rows[t.topic].hidden = !visible;
        if (visible) ++shown;
        fragment.appendChild(rows[t.topic]);
      }
      body.replaceChildren(fragment);
      headings.forEach((th, k) => {
        if (k === state.column) th.setAttribute('aria-sort', state.descending ? 'descending' : 'ascending');
        else th.removeAttribute('aria-sort');
      });
      setText('topic-count', shown === NT ? counted(NT, 'topic') : number(shown) + ' of ' + counted(NT, 'topic') + ' match');
    };
    filter.addEventListener('input', show);
    show();
    return {
      choose(t) {
        if (state.chosen !== null) rows[state.chosen].classList.remove('selected');
        state.chosen = t;
        if (t === null) return;
        const row = rows[t];
        row.classList.add('selected');
        if (!row.hidden) box.scrollTop = row.offsetTop - box.clientHeight / 2;
      }
    };
  }

  function scoreText(x) { return x === null ? '\u2013' : x.toFixed(3); }

  // ---- The run's record ----

  // The run's record (the fit's summary.json) as tables: the corpus, the
  // options, the priors, the timings, the convergence; whatever else it
  // holds under its own names, lists summarised, never as JSON.
  function fillRun(model, run) {
    const box = document.getElementById('run');
    if (run === null || typeof run !== 'object') { box.textContent = 'No record of the run.'; return; }
    box.className = 'run';
    const used = new Set();
    const take = (path) => {
      let value = run;
      for (const key of path) {
        if (value === null || typeof value !== 'object' || !(key in value)) return undefined;
        value = value[key];
      }
      used.add(path.join('.'));
      return value;
    };
    const panels = [
      ['Corpus', [['written by velmora', ['velmora']], ['format', ['corpus', 'format']],
                  ['files', ['corpus', 'files']], ['stop words', ['corpus', 'stopwords']],
                  ['digits kept', ['corpus', 'keepDigits']], ['least document frequency', ['corpus', 'minDocFreq']],
                  ['largest document fraction', ['corpus', 'maxDocFraction']], ['words', ['sizes', 'NW']],
                  ['documents', ['sizes', 'ND']], ['topics', ['sizes', 'NT']], ['classes', ['sizes', 'NC']],
                  ['tokens', ['sizes', 'tokens']]]],
      ['Options', [['burn-in iterations', ['run', 'burnin']], ['samples', ['run', 'samples']],
                   ['lag', ['run', 'lag']], ['seed', ['run', 'seed']], ['generator seed', ['run', 'generatorSeed']],
                   ['sampler', ['run', 'sampler']], ['samples stored', ['run', 'storeSamples']],
                   ['top words written', ['outputs', 'topWords']], ['state saved', ['outputs', 'saveState']]]],
      ['Priors', [['alpha, first', ['run', 'alpha']], ['beta, first', ['run', 'beta']],
                  ['alpha re-estimated', ['run', 'reestimateAlpha']], ['beta re-estimated', ['run', 'reestimateBeta']],
                  ['alpha rule', ['run', 'alphaRule']], ['alpha step', ['run', 'alphaStep']],
                  ['re-estimated after iteration', ['run', 'optimizeAfter']], ['re-estimated every', ['run', 'optimizeEvery']],
                  ['beta, last', ['result', 'beta']]]],
      ['Timings', [['reading', ['timings', 'readSeconds']], ['fitting', ['timings', 'fitSeconds']],
                   ['writing', ['timings', 'writeSeconds']]]],
      ['Convergence', [['last log-likelihood', ['result', 'lastLoglik']],
                       ['alpha entries kept by the guard', ['result', 'alphaGuard', 'entriesKept']],
                       ['chains', ['convergence', 'chains']], ['split R-hat of the log-likelihood', ['convergence', 'rhat', 'value']],
                       ['R-hat from iteration', ['convergence', 'rhat', 'firstIteration']],
                       ['R-hat to iteration', ['convergence', 'rhat', 'lastIteration']],
                       ['mean distance of matched topics (bits)', ['convergence', 'topicDistance', 'mean']],
                       ['what to do', ['convergence', 'advice']]]]
    ];
    for (const [title, rows] of panels) {
      const shown = rows.map(([label, path]) => [label, take(path), path]).filter(([, value]) => value !== undefined);
      if (title === 'Timings') for (const row of shown) row[1] = seconds(row[1]);
      const panel = recordPanel(title, shown.map(([label, value]) => [label, plainText(value)]));
      if (title === 'Corpus') addClasses(model, panel);
      if (title === 'Priors') addClassAlpha(model, panel, take(['result', 'alpha']));
      if (panel.childElementCount > 1) box.appendChild(panel);
      if (title === 'Convergence') addChains(box, take(['convergence', 'byChain']));
    }
    addCoherence(model, box, run.coherence, used);
    // What the panels' labels say already: the classes (the table above),
    // the convergence's statistic and measure.
    for (const key of ['classes', 'convergence']) used.add(key);
    // The rest under its own names: a panel for each section of the
    // record, its plain values together.
    const sections = new Map([['', []]]);
    const walk = (path, value) => {
      if (used.has(path.join('.'))) return;
      if (value !== null && typeof value === 'object' && !Array.isArray(value)) {
        for (const k of Object.keys(value)) walk(path.concat([k]), value[k]);
        return;
      }
      const section = path.length > 1 ? path[0] : '';
      if (!sections.has(section)) sections.set(section, []);
      sections.get(section).push([(path.length > 1 ? path.slice(1) : path).map(spaced).join(' \u203a '),
                                  plainText(value)]);
    };
    walk([], run);
    for (const [section, rows] of sections) {
      if (rows.length === 0) continue;
      const title = section === '' ? 'Also recorded' : spaced(section);
      box.appendChild(recordPanel(title.charAt(0).toUpperCase() + title.slice(1), rows));
    }
  }

  // The classes as the page knows them: each one's topics, documents and
  // tokens.
  function addClasses(model, panel) {
    const classes = model.report.classes;
    panel.appendChild(element('h3', 'Classes'));
    panel.appendChild(gridTable(['class', 'topics', 'documents', 'tokens'], classes.map((c, k) => [
      k === 0 ? model.blockNames[0] : c.label, number(c.topics), number(c.documents), number(c.tokens)]),
                                [false, true, true, true]));
  }

  function seconds(value) {
    return typeof value === 'number' ? value.toFixed(value < 10 ? 2 : 1) + ' s' : value;
  }

  // "minDocFreq" as "min doc freq".
  function spaced(key) { return key.replace(/([a-z0-9])([A-Z])/g, '$1 $2').toLowerCase(); }

  // A value in words: numbers to six digits, yes and no, lists joined or
  // summarised, objects as "key: value" pairs.
  function plainText(value) {
    if (value === null || value === undefined) return 'none';
    if (typeof value === 'boolean') return value ? 'yes' : 'no';
    if (typeof value === 'number')
      return Number.isInteger(value) || Math.abs(value) >= 1e5
        ? value.toLocaleString('en-US', {maximumFractionDigits: 0}) : String(Number(value.toPrecision(6)));
    if (Array.isArray(value)) {
      if (value.length > 8 && value.every((v) => typeof v === 'number')) {
        const mean = value.reduce((a, b) => a + b, 0) / value.length;
        return value.length + ' numbers, mean ' + plainText(mean) + ', from ' + plainText(Math.min(...value)) +
               ' to ' + plainText(Math.max(...value));
      }
      return value.length === 0 ? 'none' : value.slice(0, 8).map(plainText).join(', ') +
             (value.length > 8 ? ' and ' + (value.length - 8) + ' more' : '');
    }
    if (typeof value === 'object')
      return Object.entries(value).map(([k, v]) => spaced(k) + ': ' + plainText(v)).join('; ');
    return String(value);
  }

  function recordPanel(title, rows) {
    const panel = element('div');
    panel.appendChild(element('h3', title));
    if (rows.length === 0) return panel;
    const table = element('table', null, 'record');
    for (const [label, value] of rows) {
      const row = table.insertRow();
      row.appendChild(element('th', label));
      row.appendChild(element('td', value));
    }
    panel.appendChild(table);
    return panel;
  }

  function gridTable(headings, rows, numeric) {
    const table = element('table', null, 'record grid');
    const head = table.createTHead().insertRow();
    headings.forEach((h, k) => head.appendChild(element('th', h, numeric[k] ? 'number' : '')));
    const body = table.createTBody();
    for (const cells of rows) {
      const row = body.insertRow();
      cells.forEach((c, k) => row.appendChild(element('td', c, numeric[k] ? 'number' : '')));
    }
    return table;
  }

  // The last alpha of each class: its sum and its range over the topics
  // open to the class (the others' entries are 0).
  function addClassAlpha(model, panel, alpha) {
    if (!Array.isArray(alpha) || !alpha.every(Array.isArray)) return;
    const names = model.report.classes.map((c, k) => k === 0 ? model.blockNames[0] : c.label);
    const rows = alpha.map((a, c) => {
      const finite = a.filter((v) => typeof v === 'number' && v > 0);
      const sum = finite.reduce((x, y) => x + y, 0);
      return [names[c] === undefined ? 'class ' + c : names[c], plainText(sum),
              finite.length ? plainText(Math.min(...finite)) + ' \u2013 ' + plainText(Math.max(...finite)) : 'none'];
    });
    panel.appendChild(element('h3', 'Alpha, last, by class'));
    panel.appendChild(gridTable(['class', 'sum', 'range'], rows, [false, true, true]));
  }

  // Each chain's record, a row each, across the whole width.
  function addChains(box, chains) {
    if (!Array.isArray(chains) || chains.length === 0 || typeof chains[0] !== 'object') return;
    const keys = Object.keys(chains[0]);
    const panel = element('div', null, 'wide');
    panel.appendChild(element('h3', 'Convergence by chain'));
    panel.appendChild(gridTable(keys.map(spaced), chains.map((c) => keys.map((k) => plainText(c[k]))),
                                keys.map((k) => typeof chains[0][k] === 'number')));
    box.appendChild(panel);
  }

  // The coherence's settings and each block's mean; each topic's is in the
  // topic table.
  function addCoherence(model, box, coherence, used) {
    if (coherence === null || typeof coherence !== 'object') return;
    used.add('coherence');
    const rows = [];
    if ('topWords' in coherence) rows.push(['top words scored', plainText(coherence.topWords)]);
    if ('corpus' in coherence) rows.push(['documents', plainText(coherence.corpus)]);
    if (Array.isArray(coherence.pairsLeftOut))
      rows.push(['word pairs left out', plainText(coherence.pairsLeftOut.reduce((a, b) => a + b, 0))]);
    rows.push(['each topic\u2019s', 'in the topic table']);
    const panel = recordPanel('Coherence', rows);
    if (Array.isArray(coherence.blocks)) {
      panel.appendChild(element('h3', 'Coherence by block'));
      panel.appendChild(gridTable(['block', 'UMass', 'NPMI'], coherence.blocks.map((b) => [
        model.blockNames[b.class] !== undefined ? model.blockNames[b.class] : plainText(b.label),
        typeof b.umass === 'number' ? b.umass.toFixed(3) : plainText(b.umass),
        typeof b.npmi === 'number' ? b.npmi.toFixed(3) : plainText(b.npmi)]), [false, true, true]));
    }
    box.appendChild(panel);
  }

  // ---- The document browser ----

  function makeDocumentBrowser(model, views, selectTopic) {
    const docs = model.report.documents;
    const search = document.getElementById('doc-search');
    const list = document.getElementById('doc-list');
    const shown = docs.name.length;
    const sampled = shown < docs.total;
    const className = (c) => c === 0 ? model.blockNames[0] : model.report.classes[c].label;
    let selected = null;
    const show = (d, item) => {
      if (selected) selected.classList.remove('selected');
      selected = item;
      item.classList.add('selected');
      setText('doc-caption', docs.name[d] + ' \u00b7 class ' + className(docs.class[d]) +
              ' \u00b7 ' + number(docs.tokens[d]) + ' tokens');
      const rows = docs.topics[d].map((t, k) => ({
        label: 'topic ' + (t + 1) + ': ' + model.topics[t].top, topic: t, block: model.topics[t].block,
        proportion: docs.proportions[d][k]}));
      const rest = 1 - rows.reduce((sum, r) => sum + r.proportion, 0);
      if (rest > 0.0005) rows.push({label: 'other topics', topic: -1, block: -1, proportion: rest});
      document.getElementById('doc-chart').hidden = false;
      views.document.data('rows', rows).height(20 * rows.length).width(documentWidth()).runAsync();
    };
    const refill = () => {
      const query = search.value.trim().toLowerCase();
      list.replaceChildren();
      let matches = 0;
      for (let d = 0; d < shown; ++d) {
        if (query !== '' && !docs.name[d].toLowerCase().includes(query)) continue;
        if (++matches > LISTED_DOCUMENTS) continue;
        const item = document.createElement('li');
        const name = element('span', docs.name[d], 'name');
        name.title = docs.name[d];
        const cls = element('span', className(docs.class[d]), 'class');
        item.append(name, cls);
        item.addEventListener('click', () => show(d, item));
        list.appendChild(item);
      }
      if (matches > LISTED_DOCUMENTS)
        list.appendChild(element('li', number(matches - LISTED_DOCUMENTS) + ' more: narrow the search', 'more'));
      const of = sampled ? ' of the ' + number(shown) + ' listed (of ' + number(docs.total) + ', evenly spaced through the corpus)' : '';
      setText('doc-count', query === ''
        ? (sampled ? number(shown) + ' of ' + number(docs.total) + ' documents, evenly spaced through the corpus.'
                   : counted(shown, 'document') + '.')
        : counted(matches, 'document') + of + ' match \u201c' + search.value.trim() + '\u201d.');
    };
    search.addEventListener('input', refill);
    refill();
    views.document.addSignalListener('clickedTopic', (name, t) => { if (t !== null) setTimeout(() => selectTopic(t), 0); });
  }

  // ---- Choices passed between the charts ----

  function wire(model, views, table) {
    const state = {topic: null, word: null};
    const NT = model.topics.length;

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
      const first = weights.order[0];
      const five = weights.order.slice(0, 5).reduce((sum, t) => sum + weights.weights[t], 0);
      const drawn = weights.weights.reduce((sum, p) => sum + p, 0);
      setText('map-caption', 'Circle areas: P(topic | \u201c' + word + '\u201d) over all ' + counted(NT, 'topic') +
              '; topic ' + (first + 1) + ' holds most of it, ' + percent(weights.weights[first]) +
              (NT > 5 ? ', the five largest ' + percent(five) : '') + '.' +
              (drawn < 0.995 ? ' The circles hold ' + percent(drawn) + ' of it; the rest is spread thinly over others.' : ''));
    };

    // The map centred on a topic, at its zoom.
    const centreOn = (t) => {
      const topic = model.topics[t];
      const xdom = views.map.signal('xdom'), ydom = views.map.signal('ydom');
      const half = (d) => (d[1] - d[0]) / 2;
      return views.map.signal('xdom', [topic.x - half(xdom), topic.x + half(xdom)])
        .signal('ydom', [topic.y - half(ydom), topic.y + half(ydom)]).runAsync();
    };
    window.velmoraReport.centreOn = centreOn;

    // The chosen topic in view: the map pans to it where it is outside.
    const bringIntoView = (t) => {
      const topic = model.topics[t];
      const xdom = views.map.signal('xdom'), ydom = views.map.signal('ydom');
      if (topic.x > xdom[0] && topic.x < xdom[1] && topic.y > ydom[0] && topic.y < ydom[1]) return;
      centreOn(t);
    };

    const selectTopic = (t) => {
      if (t === state.topic) return;
      state.topic = t;
      const topic = t === null ? null : model.topics[t];
      if (t !== null) bringIntoView(t);
      views.map.signal('selectedTopic', t).runAsync();
      views.heat.signal('selectedTopic', t).runAsync();
      views.bars.signal('topic', t === null ? -1 : t)
        .signal('topicTokens', t === null ? 0 : topic.tokens)
        .signal('topicColour', t === null ? CORPUS_BAR : model.colours[topic.block]).runAsync();
      table.choose(t);
      captionTopic();
    };

    const selectWord = (w) => {
      if (w === state.word) return;
      state.word = w;
      const weights = w === null ? null : wordWeights(model, w);
      views.map.signal('wordWeights', weights ? weights.weights : null).runAsync();
      views.bars.signal('selectedWord', w).runAsync();
      captionMap(weights);
      return weights;
    };

    // A topic by its number, or a word of the report (whole, else the
    // first that starts so): the word's distribution on the map and the
    // topic that holds most of it.
    const find = (query) => {
      const q = query.trim();
      if (q === '') { setText('search-note', ''); return; }
      if (/^\d+$/.test(q)) {
        const n = Number(q);
        if (n >= 1 && n <= NT) { selectTopic(n - 1); setText('search-note', 'Topic ' + n + '.'); }
        else setText('search-note', 'No topic ' + q + ': the topics are 1 to ' + NT + '.');
        return;
      }
      const text = model.report.words.text;
      const lower = q.toLowerCase();
      let w = text.findIndex((s) => s.toLowerCase() === lower);
      if (w < 0) w = text.findIndex((s) => s.toLowerCase().startsWith(lower));
      if (w < 0) {
        setText('search-note', 'No topic or word \u201c' + q + '\u201d: the report holds ' +
                counted(text.length, 'word') + ', the topics\u2019 top words.');
        return;
      }
      if (state.word === w) selectWord(null);
      const weights = selectWord(w);
      selectTopic(weights.order[0]);
      setText('search-note', '\u201c' + text[w] + '\u201d: most in topic ' + (weights.order[0] + 1) + '.');
    };

    // A listener runs inside the view's update; the others follow after it.
    const later = (f) => (name, value) => setTimeout(() => f(value), 0);
    views.map.addSignalListener('selectedTopic', later(selectTopic));
    views.heat.addSignalListener('clickedTopic', later((t) => { if (t !== null) selectTopic(t); }));
    views.bars.addSignalListener('selectedWord', later(selectWord));
    document.getElementById('clear').addEventListener('click', () => { selectTopic(null); selectWord(null); });
    const search = document.getElementById('topic-search');
    // Enter finds again what it found; a change of the text (Enter, or
    // leaving the box) finds it once.
    let found = null;
    const findOnce = () => { if (search.value !== found) { found = search.value; find(found); } };
    search.addEventListener('change', findOnce);
    search.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') return;
      if (search.value === found) find(found);
      else findOnce();
    });
    wireZoom(views.map);
    captionTopic();
    captionMap(null);
    return selectTopic;
  }

  // The zoom buttons scale the map about its centre.
  function wireZoom(map) {
    const zoomBy = (factor) => {
      const scaled = (d) => {
        const centre = (d[0] + d[1]) / 2, half = (d[1] - d[0]) / 2 * factor;
        return [centre - half, centre + half];
      };
      map.signal('xdom', scaled(map.signal('xdom'))).signal('ydom', scaled(map.signal('ydom'))).runAsync();
    };
    document.getElementById('zoom-in').addEventListener('click', () => zoomBy(0.5));
    document.getElementById('zoom-out').addEventListener('click', () => zoomBy(2));
    document.getElementById('zoom-reset').addEventListener('click', () => {
      const whole = map.signal('whole');
      map.signal('xdom', whole.x).signal('ydom', whole.y).runAsync();
    });
  }

  // The charts follow their boxes' widths.
  function followWidth(views) {
    let pending = null;
    window.addEventListener('resize', () => {
      clearTimeout(pending);
      pending = setTimeout(() => {
        const size = mapSize();
        views.map.width(size).height(size).runAsync();
        views.bars.width(barsWidth()).runAsync();
        views.document.width(documentWidth()).runAsync();
      }, 100);
    });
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
    views.map = await makeView('#map', mapChart(model, mapSize()));
    views.bars = await makeView('#bars', barsChart(model, barsWidth()));
    views.heat = await makeView('#heatmap', heatChart(model));
    await makeTraces(model, views);
    views.document = await makeView('#doc-chart', documentChart(model, documentWidth()));
    let selectTopic = null;
    const table = makeTopicTable(model, (t) => selectTopic(t));
    selectTopic = wire(model, views, table);
    makeDocumentBrowser(model, views, selectTopic);
    fillRun(model, report.run);
    followWidth(views);
    window.velmoraReport.ready = true;
    window.velmoraReport.renderMs = performance.now();
    document.body.setAttribute('data-ready', 'true');
  }

  main().catch(fail);
})();
