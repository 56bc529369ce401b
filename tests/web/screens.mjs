// The page's screens as a player reaches them in the browser: the back gesture, the keyboard and
// the wheel, and a phone's notch and home bar (the safe area the browser reports).
import { parseDump } from './play.mjs';

function delay(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function dump(tab) {
  return parseDump(await tab.evaluate('Module.solitairePage.dump()'));
}

function byPathEnd(objects, suffix) {
  return objects.find((o) => o.path.endsWith(suffix));
}

// The screens of the navigation, bottom first.
function screensOf(objects) {
  const prefix = 'UI Panel/Navigation/';
  return objects.filter((o) => o.path.startsWith(prefix) && !o.path.slice(prefix.length).includes('/'))
    .map((o) => o.path.slice(prefix.length));
}

// Waits until `test` holds for the page's scene; returns that scene.
async function until(tab, what, test, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const objects = await dump(tab);
    if (test(objects)) return objects;
    if (Date.now() > end) throw new Error(`${what}: not so after ${seconds} s (screens: ${screensOf(objects).join(', ')})`);
    await delay(100);
  }
}

function screensAre(...names) {
  return (objects) => screensOf(objects).join(',') === ['GameScreen', ...names].join(',');
}

async function tapOn(tab, objects, suffix) {
  const target = byPathEnd(objects, suffix);
  if (!target) throw new Error(`nothing at ${suffix}`);
  await tab.tap(target.screenX, target.screenY);
}

// The page's document, which a back gesture that left the page would replace.
async function documentOf(tab) {
  return tab.evaluate('performance.timeOrigin + location.href');
}

async function backGesture(tab) {
  await tab.evaluate('history.back()');
}

export async function checkScreens({ check, expect, tab }) {
  await check('one back gesture closes one screen and none leaves the page', async () => {
    const page = await documentOf(tab);
    const table = await dump(tab);
    await tapOn(tab, table, 'Bottom panel portrait/Bottom bar/Settings');
    await until(tab, 'the settings open', screensAre('SettingsScript'));
    await delay(800);  // the sheet has slid in
    await tapOn(tab, await dump(tab), '/Links/HowToPlay');
    await until(tab, 'the rules open', screensAre('SettingsScript', 'TutorialScript'));
    await delay(600);
    await backGesture(tab);
    await until(tab, 'back closes the rules', screensAre('SettingsScript'));
    await delay(600);
    await backGesture(tab);
    await until(tab, 'back closes the settings', screensAre());
    // A second back after closing a screen: the game asks before leaving, the page stays.
    await delay(600);
    await backGesture(tab);
    await until(tab, 'back on the table asks before leaving', screensAre('SimplePopup'));
    await delay(600);
    await backGesture(tab);
    await until(tab, 'back answers the question with No', screensAre());
    await delay(600);
    expect((await documentOf(tab)) === page, 'a back gesture left the page');
  });

  await check('the keys walk the new-game dialog and the wheel scrolls the rules', async () => {
    await tab.key('n', 'KeyN', 78);
    await until(tab, 'N opens the new-game dialog', screensAre('GameOptionsScript'));
    await tab.key('Tab', 'Tab', 9);
    await until(tab, 'Tab frames the first button', (o) => byPathEnd(o, 'GameOptionsScript/Panel/RandomDeck/Focus frame'));
    await tab.key('ArrowDown', 'ArrowDown', 40);
    await until(tab, 'Down frames the next one', (o) => byPathEnd(o, 'GameOptionsScript/Panel/WinningDeck/Focus frame') &&
      !byPathEnd(o, 'RandomDeck/Focus frame'));
    expect(await tab.evaluate("document.activeElement === document.getElementById('canvas') || document.activeElement === document.body"),
      'Tab moved the browser focus away from the game');
    await tab.key('Escape', 'Escape', 27);
    await until(tab, 'Escape closes the dialog', screensAre());

    await delay(600);
    await tapOn(tab, await dump(tab), 'Bottom panel portrait/Bottom bar/Settings');
    await until(tab, 'the settings open', screensAre('SettingsScript'));
    await delay(800);  // the sheet has slid in
    await tapOn(tab, await dump(tab), '/Links/HowToPlay');
    await until(tab, 'the rules open', screensAre('SettingsScript', 'TutorialScript'));
    await delay(800);
    const content = (objects) => byPathEnd(objects, 'TutorialScript/Sheet/Safe area/Body/Column/Page/Content');
    const before = content(await dump(tab));
    expect(before, 'the rules page has no content');
    await tab.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: before.screenX, y: 400 });
    await tab.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x: before.screenX, y: 400, deltaX: 0, deltaY: 300 });
    await until(tab, 'the wheel scrolls the rules', (o) => content(o) && content(o).screenY < before.screenY - 50);
    await tab.key('Escape', 'Escape', 27);
    await until(tab, 'Escape closes the rules', screensAre('SettingsScript'));
    await delay(600);
    await tab.key('Escape', 'Escape', 27);
    await until(tab, 'Escape closes the settings', screensAre());
  });

  await check("the bars keep clear of a phone's notch and home bar", async () => {
    const status = (o) => byPathEnd(o, 'Game UI/Top bar/Status');
    const settings = (o) => byPathEnd(o, 'Bottom panel portrait/Bottom bar/Settings');
    const before = await dump(tab);
    const insets = { top: 47, topMax: 47, bottom: 34, bottomMax: 34, left: 0, leftMax: 0, right: 0, rightMax: 0 };
    let emulated = true;
    try {
      await tab.send('Emulation.setSafeAreaInsetsOverride', { insets });
    } catch (error) {
      // An older browser: the page's own probe of the safe area takes the insets instead.
      emulated = false;
      console.log(`     (no safe-area emulation in this browser: ${error.message}; the probe is padded instead)`);
      await tab.evaluate("document.getElementById('safe-area').style.padding = '47px 0 34px 0'");
    }
    const shifted = await until(tab, 'the bars move inside the safe area', (o) =>
      Math.abs(status(o).screenY - status(before).screenY - 47) < 1 &&
      Math.abs(settings(before).screenY - settings(o).screenY - 34) < 1);
    const stock = (o) => byPathEnd(o, 'Waste anchor');
    expect(stock(shifted).screenY > stock(before).screenY, 'the table stayed under the notch');
    if (emulated) await tab.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
    else await tab.evaluate("document.getElementById('safe-area').style.padding = ''");
    await until(tab, 'the bars go back without the notch', (o) =>
      Math.abs(status(o).screenY - status(before).screenY) < 1 && Math.abs(settings(o).screenY - settings(before).screenY) < 1);
  });
}
