// The game's sound through an AudioWorklet where the browser has one (--pre-js). SDL's browser
// audio asks its AudioContext for a ScriptProcessorNode, which browsers deprecate; here that
// request gets a node of the same shape: SDL fills its buffers as before (`onaudioprocess`), and
// the filled buffers go to a worklet that plays them in turn and asks for the next one. Where
// the worklet cannot start, the browser's own ScriptProcessorNode takes its place.
(function () {
  'use strict';
  if (typeof AudioContext !== 'function' || typeof AudioWorkletNode !== 'function' ||
      !('audioWorklet' in AudioContext.prototype)) {
    return;
  }
  // Buffers kept queued in the worklet: enough to ride out a busy frame, few enough to stay in time.
  var queued = 3;
  var processor = [
    'class SolitaireOutput extends AudioWorkletProcessor {',
    '  constructor() {',
    '    super();',
    '    this.queue = [];',
    '    this.offset = 0;',
    '    this.port.onmessage = (event) => this.queue.push(event.data);',
    '  }',
    '  process(inputs, outputs) {',
    '    const out = outputs[0];',
    '    const frames = out[0].length;',
    '    let written = 0;',
    '    while (written < frames && this.queue.length > 0) {',
    '      const block = this.queue[0];',
    '      const n = Math.min(frames - written, block[0].length - this.offset);',
    '      for (let c = 0; c < out.length; c++)',
    '        out[c].set(block[Math.min(c, block.length - 1)].subarray(this.offset, this.offset + n), written);',
    '      written += n;',
    '      this.offset += n;',
    '      if (this.offset >= block[0].length) {',
    '        this.queue.shift();',
    '        this.offset = 0;',
    '        this.port.postMessage(1);',
    '      }',
    '    }',
    '    for (let c = 0; c < out.length; c++) out[c].fill(0, written);',
    '    return true;',
    '  }',
    '}',
    "registerProcessor('solitaire-output', SolitaireOutput);",
  ].join('\n');
  var moduleUrl = null;
  var native = AudioContext.prototype.createScriptProcessor;

  AudioContext.prototype.createScriptProcessor = function (bufferSize, inputs, channels) {
    var context = this;
    var size = bufferSize || 1024;
    var count = channels || 2;
    var target = null;
    var node = {
      onaudioprocess: null,
      connect: function (destination) { target = destination; },
      disconnect: function () {
        target = null;
        if (node.worklet) node.worklet.disconnect();
      },
    };
    // One buffer filled by SDL, handed to the worklet.
    function fill() {
      var data = [];
      for (var c = 0; c < count; c++) data.push(new Float32Array(size));
      if (node.onaudioprocess) {
        node.onaudioprocess({
          outputBuffer: { numberOfChannels: count, length: size, getChannelData: function (c) { return data[c]; } },
        });
      }
      node.worklet.port.postMessage(data, data.map(function (d) { return d.buffer; }));
    }
    if (!moduleUrl) moduleUrl = URL.createObjectURL(new Blob([processor], { type: 'text/javascript' }));
    context.audioWorklet.addModule(moduleUrl).then(function () {
      node.worklet = new AudioWorkletNode(context, 'solitaire-output', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [count],
      });
      node.worklet.port.onmessage = fill;
      if (target) node.worklet.connect(target);
      for (var i = 0; i < queued; i++) fill();
      Module.solitaireAudio = 'AudioWorklet';
    }).catch(function (error) {
      console.warn('Sound plays through a ScriptProcessorNode: ' + error);
      var fallback = native.call(context, size, inputs, count);
      fallback.onaudioprocess = function (event) { if (node.onaudioprocess) node.onaudioprocess(event); };
      if (target) fallback.connect(target);
      Module.solitaireAudio = 'ScriptProcessorNode';
    });
    return node;
  };
})();
