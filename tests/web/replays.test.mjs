// The battles the desktop build recorded (tests/app/replay_test.cpp keeps 200 of them in
// build/release/replay-corpus) played by the browser build's game code under node: every one must end
// on the hash the desktop recorded. Run by ./test after the web build and the desktop tests:
// node --test tests/web/replays.test.mjs   (TF_WEB_BUILD, TF_REPLAY_CORPUS name other folders)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const build = path.resolve(root, process.env.TF_WEB_BUILD || 'build/web');
const corpus = path.resolve(root, process.env.TF_REPLAY_CORPUS || 'build/release/replay-corpus');

test('the desktop build\'s recorded battles end on the same hashes in the browser build', () => {
  const entry = path.join(build, 'tinyfront_replay.js');
  assert.ok(fs.existsSync(entry), `no ${entry} (tools/build.sh web tinyfront_replay)`);
  assert.ok(fs.existsSync(corpus), `no recorded battles in ${corpus} (the desktop tests write them)`);
  const files = fs.readdirSync(corpus).filter((f) => f.endsWith('.json')).sort();
  assert.ok(files.length >= 200, `${files.length} recorded battles in ${corpus}, 200 expected`);
  const recorded = new Map(files.map((f) => [path.join(corpus, f), JSON.parse(fs.readFileSync(path.join(corpus, f))).end.hash]));
  let output;
  try {
    output = execFileSync(process.execPath, [entry, '--assets', path.join(root, 'assets'), ...recorded.keys()],
                          { encoding: 'utf8', maxBuffer: 64 << 20 });
  } catch (e) {
    output = e.stdout || '';
  }
  const lines = output.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
  assert.equal(lines.length, recorded.size, 'one line per battle');
  const differ = lines.filter((l) => !l.matches || l.hash !== recorded.get(l.file));
  assert.deepEqual(differ.map((l) => `${path.basename(l.file)}: ${l.hash} (${l.error || 'recorded ' + recorded.get(l.file)})`), []);
});
