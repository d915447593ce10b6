# The program reads today's date in the locale's short-date form, expecting
# the Japanese order (2024/03/05); in any other it takes today's date all the
# same, but the weekday names of its grid and date text then follow that
# locale. When the date format in force is not Japanese, this makes the
# Japanese one rule dates only (LC_TIME), so that every text of the window
# is Japanese; messages,
# numbers and everything else keep the user's locale. LC_ALL would override
# LC_TIME, so its value moves to LANG, where it still rules every other
# category.
#
# POSIX sh, sourced: scripts/run sources it, and the build copies it into the
# menu launcher calendar-ja. Afterwards japanese_dates is "set" when it changed
# the environment ("kept" otherwise) and japanese_dates_locale names the
# locale that was in force.
japanese_dates_locale=${LC_ALL:-${LC_TIME:-${LANG:-}}}
case $japanese_dates_locale in
  ja_JP*|ja.*|ja|ja@*) japanese_dates=kept ;;
  *)
    if [ -n "${LC_ALL:-}" ]; then
      # The other categories' own variables, which LC_ALL overrode, go too,
      # so that each category keeps LC_ALL's locale.
      LANG=$LC_ALL
      export LANG
      unset LC_ALL LC_CTYPE LC_NUMERIC LC_COLLATE LC_MONETARY LC_MESSAGES LC_PAPER LC_NAME \
        LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION
    fi
    LC_TIME=ja_JP.UTF-8
    export LC_TIME
    japanese_dates=set
    ;;
esac
