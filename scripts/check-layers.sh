#!/usr/bin/env bash
# Fails on an include that runs from a lower layer's folder to a higher one's. Each folder may
# include only the folders listed for it; a program's main.cpp may include anything.
#
#   platform                   seams and their back-ends (OS, Qt, keyboard layouts)
#   common, common/ui          plain helpers, and the dialogs every window shares
#   settings, settings/ui      configurations as named settings, whatever the family; its windows
#   virtualreader              the reader model
#   magvane/*, eepvane/*       a family: channel, commands, model, then app, then ui
#   runtime, helper, vanectl   what puts a program together
set -euo pipefail
cd "$(dirname "$0")/.."

family_base='platform common settings'
declare -A allowed=(
  [platform]='platform'
  [common]='platform common'
  [common/ui]='platform common common/ui'
  [settings]='platform common settings'
  [settings/ui]='platform common common/ui settings settings/ui'
  [virtualreader]='platform common virtualreader'
  [magvane]="$family_base magvane"
  [magvane/app]="$family_base magvane magvane/app"
  [magvane/ui]="$family_base common/ui settings/ui magvane magvane/app magvane/ui"
  [eepvane]="$family_base eepvane"
  [eepvane/app]="$family_base eepvane eepvane/app"
  [eepvane/ui]="$family_base common/ui settings/ui eepvane eepvane/app eepvane/ui"
  [runtime]='platform common virtualreader runtime'
  [helper]='platform helper'
  [vanectl]="$family_base magvane magvane/app eepvane eepvane/app virtualreader vanectl"
)

# The layer a file or an included path belongs to: its folder under src/, with a family's
# app and ui folders and the ui folders of common and settings as layers of their own.
layer_of() {
  local path=$1 top rest sub
  top=${path%%/*}
  rest=${path#*/}
  sub=${rest%%/*}
  case "$top" in
    common | settings | magvane | eepvane)
      if [[ $rest == */* && ($sub == ui || $sub == app) ]]; then
        echo "$top/$sub"
        return
      fi
      ;;
  esac
  echo "$top"
}

status=0
while IFS= read -r file; do
  rel=${file#src/}
  [[ $(basename "$rel") == main.cpp ]] && continue
  from=$(layer_of "$rel")
  [[ -n ${allowed[$from]+x} ]] || { echo "$file: folder $from has no layer in $0"; status=1; continue; }
  while IFS= read -r line; do
    included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"${line#*:}")
    [[ $included == */* ]] || continue
    to=$(layer_of "$included")
    if [[ " ${allowed[$from]} " != *" $to "* ]]; then
      echo "$file:${line%%:*}: $from may not include $included ($to is a higher layer)"
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(git ls-files 'src/*.cpp' 'src/*.h')
if ((status == 0)); then
  echo "Layers: no include runs from a lower folder to a higher one."
fi
exit $status
