// The demo web app: answers the app's triggers, shows itself for "appOpen" and closes when the
// user is done. Any other trigger ends at once without showing anything.
(function () {
  "use strict";

  const shownTriggers = new Set(["appOpen"]);

  function show(id, text) {
    const element = document.getElementById(id);
    if (element) {
      element.textContent = text;
    }
  }

  function log(message) {
    return Wirelet.call("Helper.log", message).catch(function () {});
  }

  Wirelet.expose("evaluateTrigger", function (trigger) {
    show("trigger", String(trigger));
    if (!shownTriggers.has(trigger)) {
      Wirelet.call("Wirelet.dismiss", false).catch(function () {});
      return false;
    }
    Wirelet.call("Wirelet.present", {}).catch(function (error) {
      log("present failed: " + error.message);
    });
    return true;
  });

  function close(accepted) {
    Wirelet.call("Wirelet.dismiss", accepted).catch(function (error) {
      log("dismiss failed: " + error.message);
    });
  }

  document.addEventListener("DOMContentLoaded", function () {
    show("build", window.demoBuild || "unknown");
    for (const button of document.querySelectorAll("[data-close]")) {
      button.addEventListener("click", function () {
        close(button.dataset.close === "accepted");
      });
    }
    Wirelet.call("LanguageProvider.getLanguage", {}).then(
      function (language) {
        show("language", String(language));
      },
      function () {}
    );
    Wirelet.call("Wirelet.webLibraryStarted", {}).catch(function (error) {
      log("start signal failed: " + error.message);
    });
  });
})();
