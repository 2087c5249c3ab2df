#!/bin/bash
# The byte peer for the terminal benchmark: a shell script that draws the
# same intro, on a key the same blue screen, and on a second key the same
# last screen, with tput and printf in 24-bit colour. The blue screen's text
# comes from the command line, as the program under test showed it: the
# cursor's row and column, then one argument per row. Row 8 holds the grey
# " Windows " banner, drawn here.
cursor_row=$1 cursor_column=$2
shift 2
saved=$(stty -g)
stty raw -echo
tput smcup
tput civis
printf '\033[38;2;170;170;170;48;2;0;0;0m'
tput clear
printf 'Quibbletrap\r\n\r\nThis program simulates a Windows fatal exception error.\r\n'
printf 'Run fullscreen, press any key and wait for the user of this computer to return.\r\n'
printf 'Then just watch the look on their face!'
read -rsn1

printf '\033[38;2;255;255;255;48;2;0;0;170m'
tput clear
row=0
for line in "$@"; do
  text="${line%"${line##*[! ]}"}"
  if [ "$row" -ne 7 ] && [ -n "$text" ]; then
    lead="${text%%[! ]*}"
    tput cup "$row" "${#lead}"
    printf '%s' "${text#"$lead"}"
  fi
  row=$((row + 1))
done
tput cup 7 36
printf '\033[38;2;0;0;170;48;2;170;170;170m Windows \033[38;2;255;255;255;48;2;0;0;170m'
tput cup "$cursor_row" "$cursor_column"
tput cnorm
read -rsn1

tput sgr0
tput rmcup
tput clear
printf "Gotcha!!\r\n\r\nYou've been had by Quibbletrap, courtesy of Pendrak\r\n"
printf '(http://www.pendrak.example/quibbletrap/). Someone in the room\r\n'
printf 'is probably laughing at you right now.\r\n'
stty "$saved"
