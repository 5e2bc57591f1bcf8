// The control page: the settings from /api/settings as forms, checked here
// against the same ranges the server checks again, and the live readings
// from /events drawn with uPlot.
'use strict';

const keptSeconds = 12 * 60;   // what the plots hold
// The module's slot: the page's ?slot=N, else the server's start slot.
const slotQuery = new URLSearchParams(location.search).has('slot')
    ? '?slot=' + encodeURIComponent(new URLSearchParams(location.search).get('slot')) : '';
const span = document.getElementById('span');  // the plots' time span, in seconds

// --- settings ---

let state = null;
const message = document.getElementById('message');

function say(text, kind) {
  message.textContent = text;
  message.className = kind;
}

function accepts(field, value) {
  if (!Number.isFinite(value)) return false;
  const low = field.lowInclusive ? value >= field.lowest : value > field.lowest;
  const high = field.highInclusive ? value <= field.highest : value < field.highest;
  return low && high && (!field.whole || Number.isInteger(value));
}

async function send(field, channel, text) {
  if (!field.choices) {
    const value = text.trim() === '' ? NaN : Number(text);
    if (!accepts(field, value)) {
      say(field.message, 'error');
      return;
    }
  }
  const form = new URLSearchParams({field: field.id, channel: channel, value: text.trim()});
  const password = document.getElementById('password');
  if (state.needsPassword) form.set('password', password.value);
  const reply = await fetch('/api/settings' + slotQuery, {method: 'POST', body: form});
  const answer = await reply.json();
  if (answer.ok) {
    say(`Set: ${field.label}${channel ? ' of channel ' + channel : ''} = ${answer.value}`, 'done');
  } else {
    say(answer.message + (answer.scpiError ? ` (SCPI error ${answer.scpiError})` : ''), 'error');
  }
  await loadSettings();
}

function fieldForm(field, channel, values) {
  const form = document.createElement('form');
  form.id = `set-${channel || 'module'}-${field.id}`;
  const label = document.createElement('label');
  label.textContent = field.label + (field.unit ? ` (${field.unit})` : '');
  let input;
  if (field.choices) {
    input = document.createElement('select');
    for (const choice of field.choices) input.add(new Option(choice.label, choice.value));
  } else {
    input = document.createElement('input');
    input.type = 'text';
    input.inputMode = 'decimal';
  }
  input.name = 'value';
  input.value = values[field.id] ?? '';
  label.htmlFor = input.id = form.id + '-value';
  const button = document.createElement('button');
  button.textContent = 'Set';
  button.disabled = input.disabled = state.readOnly;
  form.append(label, input, button);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    send(field, channel, input.value);
  });
  return form;
}

function readout(item, values) {
  const span = document.createElement('div');
  span.className = 'readout';
  span.id = `readout-${item.id}`;
  const value = values[item.id];
  span.textContent = `${item.label}: ${value ?? '-'}${item.unit && value ? ' ' + item.unit : ''}`;
  return span;
}

async function loadSettings() {
  const reply = await fetch('/api/settings' + slotQuery);
  state = await reply.json();
  const slots = document.getElementById('slots');
  slots.replaceChildren('Slot: ');
  for (const slot of state.slots.includes(state.slot) ? state.slots : [state.slot].concat(state.slots)) {
    const link = Object.assign(document.createElement('a'),
                               {href: '/control?slot=' + slot, textContent: String(slot)});
    if (slot === state.slot) link.className = 'current';
    slots.append(link, ' ');
  }
  document.title = `Orvex module in slot ${state.slot}: control`;
  document.getElementById('access').textContent = state.readOnly
      ? 'Read-only: the server listens beyond loopback and has no password file.'
      : state.needsPassword ? 'Changes need the password.' : 'Changes allowed (loopback).';
  document.getElementById('password-line').hidden = !state.needsPassword;
  const box = document.getElementById('settings');
  const focused = document.activeElement && document.activeElement.id;
  box.replaceChildren();
  for (const channel of ['X', 'Y']) {
    const set = document.createElement('fieldset');
    set.id = `channel-${channel}`;
    set.append(Object.assign(document.createElement('legend'), {textContent: `Channel ${channel}`}));
    const values = state.values[channel];
    for (const field of state.fields.filter((f) => f.perChannel)) {
      set.append(fieldForm(field, channel, values));
    }
    for (const item of state.readouts) set.append(readout(item, values));
    box.append(set);
  }
  const module = document.createElement('fieldset');
  module.append(Object.assign(document.createElement('legend'), {textContent: 'Module'}));
  for (const field of state.fields.filter((f) => !f.perChannel)) {
    module.append(fieldForm(field, '', state.values.module));
  }
  box.append(module);
  if (focused && document.getElementById(focused)) document.getElementById(focused).focus();
}

// --- live plots ---

const data = {t: [], x: [], xd: [], y: [], yd: [], v5: [], v3: [], temp: []};
const plots = [];

function plot(id, title, unit, series) {
  const element = document.getElementById(id);
  const options = {
    title: title,
    width: Math.max(element.clientWidth, 280),
    height: 200,
    scales: {x: {time: true}},
    axes: [{}, {label: unit, size: 60}],
    series: [{}].concat(series.map(([key, label, color, dash]) =>
        ({label: label, stroke: color, dash: dash, width: 1.5, spanGaps: false,
          value: (u, v) => v == null ? '-' : v.toFixed(3) + ' ' + unit}))),
  };
  const keys = series.map(([key]) => key);
  const chart = new uPlot(options, [data.t].concat(keys.map((k) => data[k])), element);
  plots.push({chart, keys, element});
}

function redraw() {
  for (const {chart, keys} of plots) chart.setData([data.t].concat(keys.map((k) => data[k])));
  const now = data.t.length ? data.t[data.t.length - 1] : 0;
  for (const {chart} of plots) chart.setScale('x', {min: now - Number(span.value), max: now});
  document.getElementById('samples').textContent = data.t.length;
}

let drawPending = false;
let received = [];
function receive(event) {
  const samples = JSON.parse(event.data);
  for (const s of samples) {
    data.t.push(s.t / 1000);
    for (const key of Object.keys(data)) if (key !== 't') data[key].push(s[key]);
    received.push(performance.now());
  }
  const oldest = data.t[data.t.length - 1] - keptSeconds;
  let drop = 0;
  while (drop < data.t.length && data.t[drop] < oldest) ++drop;
  if (drop) for (const key of Object.keys(data)) data[key].splice(0, drop);
  const second = performance.now() - 1000;
  received = received.filter((time) => time >= second);
  document.getElementById('rate').textContent = received.length;
  if (!drawPending) {
    drawPending = true;
    requestAnimationFrame(() => { drawPending = false; redraw(); });
  }
}

plot('plot-amplitude', 'Amplitude', 'V', [
  ['x', 'X measured', '#1565c0'], ['xd', 'X desired', '#1565c0', [6, 4]],
  ['y', 'Y measured', '#c62828'], ['yd', 'Y desired', '#c62828', [6, 4]]]);
plot('plot-supplies', 'Supplies', 'V', [['v5', '5 V supply', '#2e7d32'],
                                        ['v3', '3.3 V supply', '#ef6c00']]);
plot('plot-temperature', 'Temperature', '°C', [['temp', 'Temperature', '#6a1b9a']]);
window.addEventListener('resize', () => {
  for (const {chart, element} of plots) chart.setSize({width: Math.max(element.clientWidth, 280), height: 200});
});

span.addEventListener('change', redraw);

// The stream's object is the page's, so that a script (the tests) can stop it.
window.orvexEvents = new EventSource('/events' + slotQuery);
window.orvexEvents.onmessage = receive;
loadSettings();
