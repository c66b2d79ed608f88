// One tab owns the saves, as one copy of the desktop game owns its folder: the first tab
// holds a Web Lock for the life of its page. Another tab plays without writing, says so
// once in the player's language and offers to play there instead: asked, the owner copies
// what it committed, stops, lets go of the lock and says the game moved; the asking tab
// then starts again with the saves it now owns.
mergeInto(LibraryManager.library, {
  // The lock's name, shared by every tab of the page's origin.
  $pfSavesLock: function() { return "candy-pinball-saves"; },

  $pfSavesWords: function() {
    var zh = /^zh/i.test(document.documentElement.lang || "");
    return zh ? {
      elsewhereTitle: "遊戲已在另一個分頁開啟",
      elsewhere: "在這裡的進度不會儲存。",
      movedTitle: "遊戲已移到另一個分頁",
      moved: "進度在那裡儲存。",
      playHere: "在這裡玩",
      notNow: "稍後",
      waiting: "正在等待另一個分頁…",
    } : {
      elsewhereTitle: "The game is open in another tab",
      elsewhere: "Progress made here is not saved.",
      movedTitle: "The game moved to another tab",
      moved: "Progress is saved there.",
      playHere: "Play here",
      notNow: "Not now",
      waiting: "Waiting for the other tab…",
    };
  },

  // A notice over the game: a title, a line and its buttons ([text, action] pairs).
  $pfSavesNotice: function(id, title, text, buttons) {
    var old = document.getElementById(id);
    if (old) old.remove();
    var box = document.body.appendChild(document.createElement("div"));
    box.id = id;
    box.setAttribute("role", "dialog");
    box.style.cssText = "position:fixed;left:50%;top:50%;transform:translate(-50%,-50%);z-index:10;" +
      "box-sizing:border-box;width:calc(100% - 2em);max-width:24em;padding:1.2em;text-align:center;" +
      "font:17px/1.45 sans-serif;color:#fff;background:#5a1d3c;border:2px solid #ff9ac8;border-radius:12px;";
    box.appendChild(document.createElement("b")).textContent = title;
    box.appendChild(document.createElement("p")).textContent = text;
    buttons.forEach(function(b) {
      var button = box.appendChild(document.createElement("button"));
      button.type = "button";
      button.textContent = b[0];
      button.style.cssText = "margin:0.3em;min-width:8em;min-height:44px;font:bold 17px sans-serif;" +
        "color:#5a1d3c;background:#ffd6ea;border:0;border-radius:22px;cursor:pointer;";
      button.addEventListener("click", function(e) {
        e.preventDefault();
        e.stopPropagation();
        b[1](box);
      });
    });
    return box;
  },

  // Asks the owner to hand over, waits for the lock it lets go of, and starts again.
  $pfSavesTakeOver__deps: ['$pfSavesState', '$pfSavesWords', '$pfSavesLock'],
  $pfSavesTakeOver: function(box) {
    var st = pfSavesState();
    var words = pfSavesWords();
    if (st.takingOver) return;
    st.takingOver = true;
    var line = box && box.querySelector("p");
    if (line) line.textContent = words.waiting;
    box && box.querySelectorAll("button").forEach(function(b) { b.disabled = true; });
    navigator.locks.request(pfSavesLock(), function() {
      // The page that starts next waits a moment for the lock this one lets go of.
      try {
        sessionStorage.setItem("cpSavesTakeOver", "1");
      } catch (e) {
        console.warn("no session storage: " + e);
      }
      location.reload();
    });
    st.channel.postMessage({type: "take-over"});
  },

  $pfSavesElsewhere__deps: ['$pfSavesWords', '$pfSavesNotice', '$pfSavesTakeOver'],
  $pfSavesElsewhere: function() {
    var words = pfSavesWords();
    var buttons = [[words.notNow, function(box) { box.remove(); }]];
    if (typeof BroadcastChannel === "function") buttons.unshift([words.playHere, pfSavesTakeOver]);
    pfSavesNotice("saves-elsewhere", words.elsewhereTitle, words.elsewhere, buttons);
  },

  // The owner, asked by another tab: the game stops (as if hidden, which also copies the
  // saves), the store refuses every later write, and once the copies on their way have
  // ended the lock goes to the asking tab.
  $pfSavesHandOver__deps: ['$pfSavesState', '$pfSavesWords', '$pfSavesNotice', '$pfSavesTakeOver'],
  $pfSavesHandOver: function() {
    var st = pfSavesState();
    var words = pfSavesWords();
    if (!st.owner || st.handedOver) return;
    st.handedOver = true;
    if (Module.cpPageLoopStop) Module.cpPageLoopStop();
    Object.keys(st.live).forEach(function(store) {
      Module.ccall('pf_page_saves_hand_over', null, ['number'], [Number(store)]);
    });
    var release = function() {
      if (st.writes > 0) return setTimeout(release, 50);
      st.owner = false;
      console.log("saves handed over to another tab");
      if (st.release) st.release();
      var ask = typeof BroadcastChannel === "function" ? [[words.playHere, pfSavesTakeOver]] : [];
      pfSavesNotice("saves-moved", words.movedTitle, words.moved, ask);
    };
    release();
  },

  // Claims the saves for this tab, then calls `then` (at once where the browser has no locks).
  $pfSavesOwner__deps: ['$pfSavesState', '$pfSavesWords', '$pfSavesElsewhere', '$pfSavesHandOver', '$pfSavesLock'],
  $pfSavesOwner: function(then) {
    var st = pfSavesState();
    var called = false;
    var go = function(owner) {
      if (called) return;
      called = true;
      st.owner = owner;
      if (!owner) {
        // The store's reason, for the log and the strip as every other reason.
        Module.cpSavesRefused = "open in another tab";
        Module.cpSavesMarkTapped = pfSavesElsewhere;
        pfSavesElsewhere();
      }
      then();
    };
    if (typeof BroadcastChannel === "function") {
      st.channel = new BroadcastChannel("candy-pinball-saves");
      st.channel.onmessage = function(e) { if (e.data && e.data.type === "take-over") pfSavesHandOver(); };
    }
    if (!navigator.locks || !navigator.locks.request) return go(true);
    // A tab that took the saves over and started again waits for them; any other takes them
    // only if nobody holds them.
    var takingOver = false;
    try {
      takingOver = sessionStorage.getItem("cpSavesTakeOver") === "1";
      sessionStorage.removeItem("cpSavesTakeOver");
    } catch (e) {
      console.warn("no session storage: " + e);
    }
    var how = takingOver && AbortSignal.timeout ? {signal: AbortSignal.timeout(5000)} : {ifAvailable: true};
    navigator.locks.request(pfSavesLock(), how, function(lock) {
      if (!lock) return go(false);
      go(true);
      return new Promise(function(release) { st.release = release; });
    }).catch(function(e) {
      if (e && e.name === "AbortError") return go(false);
      console.warn("saves lock refused: " + e);
      go(true);
    });
  },
});
