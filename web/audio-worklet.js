// Plays the blocks the page renders ahead, in order; silence when it runs dry.
// The quanta that ran dry once the sound had started are told to the page
// (about twice a second), for the browser benchmarks.
class TessaryOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.started = false;
    this.dry = 0;
    this.told = 0;
    this.quanta = 0;
    this.port.onmessage = (event) => {
      this.blocks.push(event.data);
      this.started = true;
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let written = 0;
    while (written < left.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const count = Math.min(left.length - written, block.left.length - this.offset);
      left.set(block.left.subarray(this.offset, this.offset + count), written);
      right.set(block.right.subarray(this.offset, this.offset + count), written);
      written += count;
      this.offset += count;
      if (this.offset === block.left.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    left.fill(0, written);
    right.fill(0, written);
    if (this.started && written < left.length) this.dry += 1;
    if (++this.quanta % 192 === 0 && this.dry !== this.told) {
      this.told = this.dry;
      this.port.postMessage({dry: this.dry});
    }
    return true;
  }
}
registerProcessor('tessary-output', TessaryOutput);
