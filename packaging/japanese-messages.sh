# Whether a terminal message is to be Japanese: the messages locale, the first
# of LC_ALL, LC_MESSAGES and LANG that is set and not empty, names the
# language ja in UTF-8 or with no codeset. It is the program's own rule for
# --help and its other terminal lines (platform::JapaneseMessages), here for
# the messages of scripts/run and the menu launcher.
#
# POSIX sh, sourced: scripts/run sources it, and the build copies it into the
# menu launcher calendar-ja. It only reads the environment. Afterwards
# japanese_messages is "yes" or "no".
japanese_messages=no
japanese_messages_locale=${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}
if [ "${japanese_messages_locale%%[_.@]*}" = ja ]; then
  case $japanese_messages_locale in
    *.*)
      japanese_messages_codeset=${japanese_messages_locale#*.}
      case ${japanese_messages_codeset%%@*} in
        [Uu][Tt][Ff]-8|[Uu][Tt][Ff]8) japanese_messages=yes ;;
      esac
      ;;
    *) japanese_messages=yes ;;
  esac
fi
