# fish completion for egacolors

# The program takes no file names but as values of its options.
complete -c egacolors -f

# Printer destinations: the spooler's default queue and each queue that
# lpstat knows as lp:QUEUE; file names come as well.
function __egacolors_printers
    echo lp
    lpstat -a 2>/dev/null | string replace -r '^(\S+).*' 'lp:$1'
end

# True when the word before the cursor is --colors, whose FORMAT is optional.
function __egacolors_after_colors
    set -l words (commandline -opc)
    test "$words[-1]" = --colors
end

set -l formats table gpl pal hex css json default

complete -c egacolors -l terminal -d 'Run in this terminal instead of a window'
complete -c egacolors -l headless -d 'Run without a window or sound, on a virtual clock'
complete -c egacolors -l script -r -F -d 'Take the keys from FILE'
complete -c egacolors -l dump-on-exit -r -F -d 'Write the console state as JSON at the end'
complete -c egacolors -l snap-on-exit -r -F -d 'Write the last picture as a PNG at the end'
complete -c egacolors -l no-ega -d 'Behave as on an adapter without EGA'
complete -c egacolors -l printer -r -F -a '(__egacolors_printers)' -d 'Print the colour list to DEST'
complete -c egacolors -l mute -d 'No sound, nor the terminal bell'
complete -c egacolors -l no-mute -d 'Sound, whatever EGACOLORS_MUTE says'
complete -c egacolors -l fullscreen -d 'Start the window fullscreen'
complete -c egacolors -l size -x -a '640x480 800x600 960x720 1024x768 1280x960 1600x1200' -d 'The window size, WIDTHxHEIGHT'
complete -c egacolors -l colors -a "$formats" -d 'Print the colours and exit'
complete -c egacolors -n __egacolors_after_colors -a "$formats" -d 'Colour format'
complete -c egacolors -l default-palette -d 'Print the 16 attributes of the default palette'
complete -c egacolors -s h -l help -d 'Display the help and exit'
complete -c egacolors -l version -d 'Output version information and exit'
