// Playing the page under test: what the table shows (the scene dump the page offers, the same
// JSON lines as the headless "dump" command) and moves by touch and by keyboard.

function delay(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export function parseDump(text) {
  return text.split('\n').filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
}

async function dump(tab) {
  return parseDump(await tab.evaluate('Module.solitairePage.dump()'));
}

// The cards whose places differ by more than half a pixel between two dumps, or that one lacks.
export function misplacedCards(objects, reference) {
  const places = new Map(cardsOf(reference).map((c) => [c.name, c]));
  const wrong = [];
  for (const card of cardsOf(objects)) {
    const other = places.get(card.name);
    if (!other || Math.abs(other.screenX - card.screenX) > 0.5 || Math.abs(other.screenY - card.screenY) > 0.5)
      wrong.push(card.name);
    places.delete(card.name);
  }
  return wrong.concat([...places.keys()]);
}

function cardsOf(objects) {
  return objects.filter((o) => o.name.startsWith('Card('));
}

function textOf(objects, name) {
  const found = objects.find((o) => o.name === name && o.text !== undefined);
  return found ? found.text : undefined;
}

// Where every card lies, as one comparable text.
function layout(objects) {
  return cardsOf(objects)
    .map((c) => `${c.name}@${Math.round(c.screenX)},${Math.round(c.screenY)}`)
    .sort()
    .join(' ');
}

export const play = {
  // The page's first frame, the deal animation and the logo over, and no card moving. After a
  // reload, `previousOrigin` (the old page's performance.timeOrigin) tells the pages apart.
  async waitForDealtTable(tab, previousOrigin = 0) {
    const ready = `performance.timeOrigin !== ${previousOrigin} && window.Module && Module.solitairePage`;
    await tab.waitFor(`${ready} && Module.solitairePage.firstFrameAt > 0`, 90, 'the first frame');
    await tab.waitFor(`${ready} && performance.now() - Module.solitairePage.firstFrameAt > 3200`, 30, 'three seconds of play');
    await play.settle(tab);
    const objects = await dump(tab);
    if (cardsOf(objects).length !== 52) throw new Error(`${cardsOf(objects).length} cards on the table, not 52`);
  },

  // Waits until two looks a quarter of a second apart find every card where it was.
  async settle(tab, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    let last = layout(await dump(tab));
    for (;;) {
      await delay(250);
      const now = layout(await dump(tab));
      if (now === last) return;
      if (Date.now() > end) throw new Error(`the cards kept moving for ${seconds} s`);
      last = now;
    }
  },

  async tableState(tab) {
    const objects = await dump(tab);
    return { moves: textOf(objects, 'Moves'), cards: layout(objects), objects };
  },

  // Taps the top card of every column and the stock, as a player finds moves: a tapped card goes
  // to the first pile that takes it. Returns how many taps moved a card and how many drew.
  async byTouch(tab) {
    const result = { taps: 0, moved: 0, drawn: 0 };
    const tapAndLook = async (x, y) => {
      const before = await play.tableState(tab);
      await tab.tap(x, y);
      result.taps++;
      await play.settle(tab);
      const after = await play.tableState(tab);
      return { changed: after.cards !== before.cards, counted: Number(after.moves) > Number(before.moves) };
    };
    for (let round = 0; round < 3 && result.moved < 2; ++round) {
      for (let column = 0; column < 7 && result.moved < 2; ++column) {
        const cards = cardsOf(await dump(tab)).filter((c) => c.path.includes(`/Tableau #${column}/`));
        if (cards.length === 0) continue;
        const top = cards.reduce((a, b) => (b.path.length > a.path.length ? b : a));
        const look = await tapAndLook(top.screenX, top.screenY);
        if (look.changed && look.counted) result.moved++;
      }
      if (result.moved >= 2) break;
      const stock = (await dump(tab)).find((o) => o.name === 'Waste');
      const look = await tapAndLook(stock.screenX, stock.screenY);
      if (look.changed && look.counted) result.drawn++;
    }
    return result;
  },
};
