#!/usr/bin/env bash
# make run: starts the fake peers (skyvault-peers) in the background, waits until they are
# ready, runs the game, and stops the peers by their pid when the game ends. When the peers
# cannot start, it says why and the game runs anyway, offline.
# Arguments, when given, are the game's command instead of the usual one.
# Environment: SKYVAULT_BUILD (the optimised tree), SKYVAULT_PEERS (the program),
# SKYVAULT_PEERS_STATE (its state folder), SKYVAULT_PEERS_ARGS (more options, other ports).
set -u
build=${SKYVAULT_BUILD:-build/release}
peers=${SKYVAULT_PEERS:-$build/tests/skyvault-peers}
state=${SKYVAULT_PEERS_STATE:-$build/peers}
log=$state/peers.log
pid=""

stop_peers() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        echo "run: fake peers stopped (pid $pid)"
        pid=""
    fi
}
trap stop_peers EXIT
trap 'exit 130' INT TERM

if [ -x "$peers" ] && mkdir -p "$state"; then
    # shellcheck disable=SC2086  # the options are words
    "$peers" --state "$state" ${SKYVAULT_PEERS_ARGS:-} >"$log" 2>&1 &
    pid=$!
    # At most ten seconds; a peer that cannot start ends at once with its reason.
    for _ in $(seq 100); do
        grep -q '^skyvault-peers: ready' "$log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if grep -q '^skyvault-peers: ready' "$log"; then
        echo "run: fake peers started (pid $pid): $(sed -n 's/^skyvault-peers: ready: //p' "$log")"
        # The game's social-network client answers from the peers' tables: the rivals as friends.
        export SKYVAULT_SOCIAL_TABLES="$state/social.json"
    else
        echo "run: the fake peers did not start ($(tail -n 1 "$log")); the game runs offline."
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        pid=""
    fi
else
    echo "run: no fake peers at $peers; the game runs offline."
fi

if [ $# -gt 0 ]; then
    "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build/src/skyvault"
else
    echo "No display: running headless."
    "$build/src/skyvault" --headless --frames 150 --screenshot "$PWD/$build/skyvault.png"
fi
status=$?
stop_peers
exit $status
