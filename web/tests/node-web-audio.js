// Node has no Web Audio. SDL's emscripten audio driver needs an AudioContext whose script
// processor asks for sound; this stand-in makes one that asks only when the test calls its
// onaudioprocess, so the test reads what SDL_mixer wrote, as a browser would play it.
// (SDL also asks the navigator whether there is a microphone, and the page to resume a
// suspended context on a first tap; node 20 has neither.)
if (typeof process === "object" && typeof AudioContext === "undefined") {
  globalThis.AudioContext = class {
    constructor() {
      this.sampleRate = 44100;
      this.state = "running";
      this.destination = {};
    }
    createScriptProcessor(frames, inputs, outputs) {
      return { frames, outputs, onaudioprocess: null, connect() {}, disconnect() {} };
    }
    resume() {}
    suspend() {}
    close() {}
  };
  if (typeof navigator === "undefined") globalThis.navigator = {};
  if (typeof document === "undefined") {
    globalThis.document = { getElementById: () => null, addEventListener() {}, removeEventListener() {} };
  }
}
