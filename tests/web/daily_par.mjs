// The daily par is the same on every build: the web build's runner in Chromium and
// the desktop's headless runner each open the daily board of three days, and both
// must announce the par the game's own tests pin for that day.
// Usage: node daily_par.mjs
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { assert, checker, openScenarioPage, runWebScenario } from "./lib.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, "../..");
const desktop = process.env.TILEFALL_DESKTOP || path.join(top, "build/release/src/app/tilefall");
// The same days and pars as the desktop's records test.
const days = [["2026-12-24", 5475], ["2027-01-01", 4760], ["2031-07-15", 7060]];

const scenarioFor = (day) => `date ${day}\nconsent yes\nscene 0\nframes 30\nclick Daily Button\nframes 200\n`;
const parIn = (trace, day) => {
  const m = trace.match(new RegExp(`"Daily board ${day} par (\\d+)"`));
  return m ? Number(m[1]) : undefined;
};

const work = fs.mkdtempSync(path.join(os.tmpdir(), "tilefall-par-"));
const { server, browser, page } = await openScenarioPage(top);
const tests = checker();

for (const [day, par] of days) {
  await tests.check(`the par of ${day} is ${par} on the desktop and on the web`, async () => {
    const file = path.join(work, `${day}.txt`);
    fs.writeFileSync(file, scenarioFor(day));
    const desktopTrace = execFileSync(desktop, ["--headless", "--scenario", file], { encoding: "utf8" });
    const result = await runWebScenario(page, scenarioFor(day));
    assert(result && result.code === 0, `the web run ended with ${result && result.code}: ${result && result.errors}`);
    assert(parIn(desktopTrace, day) === par, `desktop par ${parIn(desktopTrace, day)}, want ${par}`);
    assert(parIn(result.trace, day) === par, `web par ${parIn(result.trace, day)}, want ${par}`);
  });
}

await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(tests.failures ? `daily par tests: ${tests.failures} failed` : "daily par tests: all passed");
process.exit(tests.failures ? 1 : 0);
