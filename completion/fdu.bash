# bash completion for fdu: its options, and after --profile the names of the
# machine profiles it finds (as fdu --list-profiles lists them) or a file.

_fdu_options='--help
--version
--profile
--state
--turbo
--window
--report
--headless
--script
--attrs
--snapshots
--png
--max-virtual
--print-profile
--list-profiles
--list-keys
--monitor
--list-faults
--hunt
--seed
--faults
--reveal
--hunt-record'

_fdu() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  # "--profile=fau" comes as "--profile" "=" "fau".
  if [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD-2]}
  elif [[ $cur == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD-1]}
    cur=
  fi
  # One word a line, so that file names may hold blanks.
  local IFS=$'\n'
  case $prev in
    --profile)
      # A name, or a file once there is a slash in it.
      if [[ $cur == */* ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.toml' -- "$cur"))
      else
        local fdu=${COMP_WORDS[0]} names
        names=$("$fdu" --list-profiles 2>/dev/null || fdu --list-profiles 2>/dev/null)
        names=$(printf '%s\n' "$names" | sed -n 's/^  \([^ ]*\).*/\1/p')
        COMPREPLY=($(compgen -W "$names" -- "$cur") $(compgen -f -X '!*.toml' -- "$cur"))
      fi
      return
      ;;
    --state | --png)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    --faults)
      COMPREPLY=($(compgen -W $'1\n2\n3' -- "$cur"))
      return
      ;;
    --seed)
      return
      ;;
    --script | --snapshots | --hunt-record | --report)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --monitor)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -W - -- "$cur") $(compgen -f -- "$cur"))
      return
      ;;
    --max-virtual)
      COMPREPLY=($(compgen -W $'30s\n10m\n1h' -- "$cur"))
      return
      ;;
  esac
  if [[ $cur == -* || -z $cur ]]; then
    COMPREPLY=($(compgen -W "$_fdu_options" -- "$cur"))
  fi
}
complete -F _fdu fdu
