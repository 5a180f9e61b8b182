#!/usr/bin/env bash
# Lighthouse 12 (mobile) on a built site, served as a host should serve it
# (tools/web/serve.mjs: gzip, long lifetimes for the named files), with
# Debian's chromium. Lighthouse is installed from npm into
# build-web/lighthouse/ the first time. Prints the four scores and the
# figures behind Performance; the whole report goes to OUT (a JSON file).
# Usage: tools/web/lighthouse.sh DIST_DIR [OUT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$(realpath "$1")
out=$(realpath -m "${2:-build-web/lighthouse/report.json}")
tool=$here/../../build-web/lighthouse
if [ ! -x "$tool/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$tool"
  (cd "$tool" && [ -f package.json ] || echo '{"private": true}' >package.json)
  npm install --prefix "$tool" --no-audit --no-fund --silent lighthouse@12.2.3
fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
node "$here/serve.mjs" "$dist" --port "$port" >/dev/null &
server=$!
trap 'kill $server' EXIT
sleep 0.5
CHROME_PATH=${CHROMIUM:-/usr/bin/chromium} "$tool/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" \
  --form-factor=mobile --quiet --output=json --output-path="$out" \
  --chrome-flags="--headless=new --no-sandbox --enable-unsafe-swiftshader"
node -e '
const r = require(process.argv[1]);
console.log(Object.values(r.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`).join(", "));
const m = r.audits.metrics.details.items[0];
console.log(`FCP ${m.firstContentfulPaint} ms, LCP ${m.largestContentfulPaint} ms, TBT ${m.totalBlockingTime} ms,`,
  `Speed Index ${m.speedIndex} ms, CLS ${m.cumulativeLayoutShift}, TTI ${m.interactive} ms`);
for (const c of Object.values(r.categories)) {
  for (const ref of c.auditRefs) {
    const a = r.audits[ref.id];
    if (ref.weight > 0 && a.score !== null && a.score < 1) console.log(`  ${c.title}: ${a.title} (${a.displayValue || a.score})`);
  }
}' "$out"
