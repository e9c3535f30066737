#!/usr/bin/env bash
# Fails when a signal is connected to a function or lambda without a context
# object: such a connection outlives the object the lambda uses, and a signal
# after that object is gone calls into freed memory. Give the connection the
# object whose lifetime bounds it (usually `this` or the widget the lambda
# touches) as the third argument:
#     connect(botao, &QPushButton::clicked, this, [this] { ... });
# Qt 6.7's QT_NO_CONTEXTLESS_CONNECT refuses the same calls at compile time;
# Debian 12 ships Qt 6.4, so the tree checks it here.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs perl -0777 -ne '
    my $text = $_;
    while ($text =~ /(?<![\w~])connect\s*\(/g) {
        my $start = pos($text);
        my ($depth, $i, $arg) = (1, $start, ""); my @args;
        while ($i < length($text) && $depth > 0) {
            my $c = substr($text, $i, 1);
            if ($c eq q(") || $c eq chr(39)) {
                # Skip a string or character literal.
                my $j = $i + 1;
                while ($j < length($text) && substr($text, $j, 1) ne $c) { $j++ if substr($text, $j, 1) eq "\\"; $j++ }
                $arg .= substr($text, $i, $j - $i + 1);
                $i = $j + 1;
                next;
            }
            if ($c =~ /[([{]/) { $depth++ }
            elsif ($c =~ /[)\]}]/) { $depth--; last if $depth == 0 }
            if ($c eq "," && $depth == 1) { push @args, $arg; $arg = ""; } else { $arg .= $c }
            $i++;
        }
        push @args, $arg;
        s/^\s+|\s+$//g for @args;
        # A pointer-to-member signal followed by a callable and no receiver,
        # optionally with a connection type.
        my $contextless = @args >= 3 && $args[1] =~ /^&/
            && (@args == 3 || (@args == 4 && $args[3] =~ /^Qt::/));
        if ($contextless) {
            my $line = 1 + (substr($text, 0, $start) =~ tr/\n//);
            print "$ARGV:$line: connect without a context object\n";
        }
    }
' >/tmp/check-connects.$$ || true
if [ -s /tmp/check-connects.$$ ]; then
  cat /tmp/check-connects.$$ >&2
  rm -f /tmp/check-connects.$$
  exit 1
fi
rm -f /tmp/check-connects.$$
