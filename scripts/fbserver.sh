#!/usr/bin/env bash
# A private Firebird server for the tests (filled in with the multi-register tests).
case "${1:-}" in
  start|stop) exit 0 ;;
  env) exit 0 ;;
esac
