// The web side of the app's script bridge. Native functions are called with
// Wirelet.call("Module.function", input), which answers a promise; web functions that the app
// may call are offered with Wirelet.expose(name, function). Every value crosses the bridge as
// JSON text.
(function () {
  "use strict";

  const pendingCalls = new Map();
  const webFunctions = new Map();
  let lastCallNumber = 0;

  function post(handler, body) {
    window.webkit.messageHandlers[handler].postMessage(body);
  }

  function call(functionName, input) {
    return new Promise(function (resolve, reject) {
      lastCallNumber += 1;
      const webCallbackId = "web-call-" + lastCallNumber;
      pendingCalls.set(webCallbackId, { resolve: resolve, reject: reject });
      post("NativeFunctionExecutionHandler", {
        functionName: functionName,
        webInput: JSON.stringify(input === undefined ? {} : input),
        webCallbackId: webCallbackId,
      });
    });
  }

  function expose(name, webFunction) {
    webFunctions.set(name, webFunction);
  }

  // The app's answer to a call of this page.
  window.handleNativeResponse = function (webCallbackId, nativeOutput) {
    const pending = pendingCalls.get(webCallbackId);
    if (!pending) {
      return;
    }
    pendingCalls.delete(webCallbackId);
    if (nativeOutput && nativeOutput.type === "success") {
      pending.resolve(nativeOutput.data);
    } else {
      pending.reject(new Error(nativeOutput ? String(nativeOutput.data) : "No answer"));
    }
  };

  // A call of the app: runs the web function and answers once with the app's callback id.
  window.executeWebFunction = function (name, input, nativeCallbackId) {
    function answer(webOutput) {
      post("WebFunctionResponseHandler", {
        webOutput: JSON.stringify(webOutput),
        nativeCallbackId: nativeCallbackId,
      });
    }
    const webFunction = webFunctions.get(name);
    if (!webFunction) {
      answer({ type: "error", data: "The web app has no function " + name });
      return;
    }
    Promise.resolve()
      .then(function () {
        return webFunction(input);
      })
      .then(
        function (data) {
          answer(data === undefined ? { type: "success" } : { type: "success", data: data });
        },
        function (error) {
          answer({ type: "error", data: String((error && error.message) || error) });
        }
      );
  };

  window.Wirelet = { call: call, expose: expose };
})();
