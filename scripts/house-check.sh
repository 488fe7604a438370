#!/usr/bin/env bash
# The shape of the house: which folder includes which, and where mutable
# state lives.
#
#   scripts/house-check.sh [--graph-only | --state-only | --layers-only] [--quiet]
#
# 1. The folder graph, computed from the #include "..." lines of the
#    project's own code (localedef/<x>, format, runtime, include, locale,
#    tools/<x>, fuzz, bench, tests/<x>): every edge with the number of
#    includes that make it. A cycle between folders fails the check, named
#    with the includes on it.
# 2. Mutable state outside the mains and the two contexts (CompileSession,
#    QueryContext): namespace-scope variables that are not const, static
#    locals that are not const or constexpr, static data members. Each one
#    that remains is named in the allow-list below with the reason; any
#    other fails the check. The search is by lines of this code base's
#    layout (namespace bodies not indented), not by a compiler.
# 3. The build's layers: the libraries of cmake/layers.cmake link exactly
#    the folders their folder includes (no include without its link, no
#    link without an include), and the table of the libraries in
#    docs/architecture.md lists the same links.
#
# Exit status 0 when both hold, 1 when one fails, 2 on bad usage.
set -euo pipefail

cd "$(dirname "$0")/.."

graph=1 state=1 layers=1 quiet=0
for arg; do
    case $arg in
        --graph-only) state=0 layers=0 ;;
        --state-only) graph=0 layers=0 ;;
        --layers-only) graph=0 state=0 ;;
        --quiet) quiet=1 ;;
        -h|--help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "house-check: unknown argument $arg" >&2; exit 2 ;;
    esac
done

# The code of the project, tracked or not (a new file counts before it is
# committed); never a build tree.
list_sources() {
    find localedef format runtime include locale tools fuzz bench tests \
        -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null |
        LC_ALL=C sort || true
}

# Each remaining piece of mutable state: file, name, and why it stays.
allow_list() {
    cat <<'EOF'
localedef/base/installed.h	top_	the object a session lends to code that takes no parameter for it yet (diagnostics, input search, output files, shared-file turns)
localedef/scanner/diag.cpp	unowned	diagnostics of code run with no session or context (unit tests of one reader)
localedef/base/output_files.cpp	disk	the disk's output files: no state of their own
localedef/scanner/scanner.cpp	all	the scanners alive, for the echo of a line a scanner still holds (moves with the scanner's rework)
localedef/scanner/source_name.cpp	p	the interned file names of tokens, which outlive every scanner and session
localedef/def/temp_files.cpp	temps	the run's temporaries, which the signal handlers remove
localedef/def/temp_files.cpp	children	the batch's workers, which the signal handlers end
localedef/def/locale_stage.cpp	active	the locale being built, which staged_path() and the signal handlers reach
localedef/def/locale_stage.cpp	active_temp	(with active_shown) the same locale's name and temporary directory, for staged_path()
localedef/def/locale_stage.cpp	x	(with y) the buffers of one comparison of two files, kept off the stack
EOF
}

status=0

if [ "$graph" = 1 ]; then
    list_sources | perl -e '
        use strict; use warnings;
        my $quiet = shift;
        sub folder {
            my ($p) = @_;
            return "$1/$2" if $p =~ m{^(localedef|tools|tests)/([^/]+)/};
            return "include" if $p =~ m{^include/};
            return $1 if $p =~ m{^([^/]+)/};
            return ".";
        }
        my (%edges, %why, %nodes);
        while (my $file = <STDIN>) {
            chomp $file;
            my $from = folder($file);
            $nodes{$from} = 1;
            (my $dir = $file) =~ s{/[^/]*$}{};
            open my $fh, "<", $file or next;
            while (my $line = <$fh>) {
                next unless $line =~ /^\s*#\s*include\s+"([^"]+)"/;
                my $name = $1;
                my $target;
                for my $cand ("$dir/$name", $name, "include/$name") {
                    if (-f $cand) { $target = $cand; last; }
                }
                next unless defined $target;
                $target =~ s{^\./}{};
                1 while $target =~ s{[^/]+/\.\./}{};
                my $to = folder($target);
                next if $to eq $from;
                $nodes{$to} = 1;
                $edges{$from}{$to}++;
                push @{$why{"$from $to"}}, "$file:$. includes $name";
            }
            close $fh;
        }
        unless ($quiet) {
            print "folder graph (includer -> included: includes)\n";
            for my $f (sort keys %edges) {
                for my $t (sort keys %{$edges{$f}}) { printf "  %s -> %s: %d\n", $f, $t, $edges{$f}{$t}; }
            }
        }
        # Strongly connected components (Tarjan); each with more than one
        # folder holds a cycle, named by one path around it.
        my ($index, @stack, %on, %idx, %low, @sccs) = (0);
        my $visit;
        $visit = sub {
            my ($v) = @_;
            $idx{$v} = $low{$v} = $index++;
            push @stack, $v; $on{$v} = 1;
            for my $w (sort keys %{$edges{$v} || {}}) {
                if (!exists $idx{$w}) { $visit->($w); $low{$v} = $low{$w} if $low{$w} < $low{$v}; }
                elsif ($on{$w}) { $low{$v} = $idx{$w} if $idx{$w} < $low{$v}; }
            }
            if ($low{$v} == $idx{$v}) {
                my @c;
                while (1) { my $w = pop @stack; $on{$w} = 0; push @c, $w; last if $w eq $v; }
                push @sccs, [sort @c] if @c > 1;
            }
        };
        for my $v (sort keys %nodes) { $visit->($v) unless exists $idx{$v}; }
        my $cycles = 0;
        for my $c (@sccs) {
            my %in = map { $_ => 1 } @$c;
            my $start = $c->[0];
            # The shortest way from start back to start inside the component.
            my %prev; my @queue = ($start); my $found;
            OUTER: while (@queue) {
                my $v = shift @queue;
                for my $w (sort keys %{$edges{$v}}) {
                    next unless $in{$w};
                    if ($w eq $start) { $prev{"<end>"} = $v; $found = 1; last OUTER; }
                    next if exists $prev{$w};
                    $prev{$w} = $v; push @queue, $w;
                }
            }
            next unless $found;
            my @path = ($prev{"<end>"});
            unshift @path, $prev{$path[0]} while $path[0] ne $start;
            push @path, $start;
            $cycles++;
            print "CYCLE: ", join(" -> ", @path), "  (folders in the tangle: @$c)\n";
            for my $i (0 .. $#path - 1) {
                my $k = "$path[$i] $path[$i+1]";
                my @w = @{$why{$k}};
                my $more = @w > 3 ? sprintf(" (and %d more)", @w - 3) : "";
                print "    $path[$i] -> $path[$i+1]:\n";
                print "      $_\n" for @w[0 .. ($#w < 2 ? $#w : 2)];
                print "      ...$more\n" if $more;
            }
        }
        print $cycles ? "folder graph: $cycles cycle(s)\n" : "folder graph: no cycle\n";
        exit($cycles ? 1 : 0);
    ' "$quiet" || status=1
fi

if [ "$state" = 1 ]; then
    # Product code only: tests, fuzz harnesses and benchmarks keep their
    # own fixtures' state. The mains are allowed theirs. The *_members.h
    # fragments are bodies of a class (members, not namespace scope).
    list_sources | grep -E '^(localedef|format|runtime|include|locale|tools)/' |
        grep -vE '(^|/)main\.cpp$|^locale/locale\.cpp$|_host\.c$|_members\.h$' |
        perl -e '
        use strict; use warnings;
        my $quiet = shift;
        my %allowed;
        open my $al, "<", shift or die;
        while (<$al>) { chomp; my ($f, $n, $why) = split /\t/; $allowed{"$f $n"} = $why; }
        my (@bad, @kept);
        my $decl = qr/^(?:static\s+|inline\s+|thread_local\s+|volatile\s+|mutable\s+)*
                      [A-Za-z_][\w:<>,\s*&]*?[\s*&]([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)*(?:=|\{|;)/x;
        while (my $file = <STDIN>) {
            chomp $file;
            open my $fh, "<", $file or next;
            my $in_comment = 0;
            while (my $line = <$fh>) {
                if ($in_comment) { $in_comment = 0 if $line =~ m{\*/}; next; }
                if ($line =~ m{^\s*/\*} && $line !~ m{\*/}) { $in_comment = 1; next; }
                next if $line =~ m{^\s*(//|\*|#)};
                my $name;
                if ($line =~ /^\S/) {
                    # Namespace scope (the bodies of namespaces are not indented).
                    next if $line =~ /^(const|constexpr|extern|using|typedef|template|class|struct|union|enum|namespace|return|friend|public|private|protected|static_assert|inline\s+constexpr|static\s+const|static\s+constexpr|\}|\))/;
                    next unless $line =~ $decl;
                    $name = $1;
                    my $head = $line; $head =~ s/(=|\{).*//s;
                    next if $head =~ /\(/;  # a function
                } elsif ($line =~ /^\s+static\s+(?!const\b|constexpr\b|inline\s+constexpr\b|_assert|_cast|void\b)/) {
                    # A static local or a static data member.
                    next if $line =~ /^\s+static\s+inline\s+constexpr/;
                    next unless $line =~ /^\s+static\s+(?:inline\s+)?[A-Za-z_][\w:<>,\s*&]*?[\s*&]([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)*(?:\[[^\]]*\]\s*)*(=|\{|;|,)/;
                    $name = $1;
                    my $head = $line; $head =~ s/(=|\{).*//s;
                    next if $head =~ /\(/ && $head !~ /\(\s*\*/;  # a function
                } else {
                    next;
                }
                my $where = "$file:$.: $name";
                my $key = "$file $name";
                if (exists $allowed{$key}) { push @kept, "$where  -- $allowed{$key}"; }
                else { push @bad, "$where: " . ($line =~ s/^\s+|\s+$//gr); }
            }
            close $fh;
        }
        unless ($quiet) {
            print "mutable state kept (allow-list):\n";
            print "  $_\n" for @kept;
        }
        if (@bad) {
            print "MUTABLE STATE outside the mains and the two contexts:\n";
            print "  $_\n" for @bad;
        }
        printf "mutable state: %d allowed, %d not\n", scalar @kept, scalar @bad;
        exit(@bad ? 1 : 0);
    ' "$quiet" <(allow_list) || status=1
fi

if [ "$layers" = 1 ]; then
    "$0" --graph-only | perl -e '
        use strict; use warnings;
        my $quiet = shift;
        # The include edges between the layered folders.
        my %inc;
        while (<STDIN>) { $inc{$1}{$2} = 1 if /^  (\S+) -> (\S+): \d+$/; }
        # The libraries: vx_layer(NAME FOLDER [PUBLIC ...] [PRIVATE ...]),
        # and vx_format for format/.
        open my $fh, "<", "cmake/layers.cmake" or die "cmake/layers.cmake: $!\n";
        my $cm = do { local $/; <$fh> };
        my (%folder_of, %lib_of, %links);
        $folder_of{vx_format} = "format"; $lib_of{format} = "vx_format"; $links{vx_format} = {};
        while ($cm =~ /^vx_layer\((\w+)\s+([^\s)]+)([^)]*)\)/mg) {
            my ($lib, $folder, $rest) = ($1, $2, $3);
            $folder_of{$lib} = $folder; $lib_of{$folder} = $lib;
            $links{$lib} = { map { $_ => 1 } grep { /^vx_/ } split /\s+/, $rest };
        }
        my @bad;
        for my $lib (sort keys %links) {
            my $from = $folder_of{$lib};
            for my $to (sort keys %{$inc{$from} || {}}) {
                next unless exists $lib_of{$to};
                push @bad, "$lib: $from includes $to but does not link $lib_of{$to}"
                    unless $links{$lib}{$lib_of{$to}};
            }
            for my $dep (sort keys %{$links{$lib}}) {
                push @bad, "$lib links $dep, which $from does not include"
                    unless $folder_of{$dep} && $inc{$from}{$folder_of{$dep}};
            }
        }
        # The table of docs/architecture.md: | `vx_x` | `folder` | `vx_a`, `vx_b` |
        open my $doc, "<", "docs/architecture.md" or die "docs/architecture.md: $!\n";
        my %doc;
        while (<$doc>) {
            next unless /^\| `(vx_\w+)` \| `([^`]+)` \| (.*)\|\s*$/;
            my ($lib, $folder, $rest) = ($1, $2, $3);
            $doc{$lib} = { map { $_ => 1 } ($rest =~ /`(vx_\w+)`/g) };
            push @bad, "docs/architecture.md: $lib is the library of $folder_of{$lib}, not $folder"
                if $folder_of{$lib} && $folder_of{$lib} ne $folder;
        }
        for my $lib (sort keys %links) {
            if (!$doc{$lib}) { push @bad, "docs/architecture.md: no row for $lib"; next; }
            my $a = join " ", sort keys %{$links{$lib}};
            my $b = join " ", sort keys %{$doc{$lib}};
            push @bad, "docs/architecture.md: $lib links [$b] there, [$a] in the build" if $a ne $b;
        }
        push @bad, "docs/architecture.md: $_ is no library of the build" for grep { !$links{$_} } sort keys %doc;
        unless ($quiet) {
            print "layers (library: links):\n";
            printf "  %s (%s): %s\n", $_, $folder_of{$_}, join(" ", sort keys %{$links{$_}}) for sort keys %links;
        }
        print "LAYERS: $_\n" for @bad;
        print @bad ? "layers: " . scalar(@bad) . " mismatch(es)\n" : "layers: the build links what the folders include, as docs/architecture.md says\n";
        exit(@bad ? 1 : 0);
    ' "$quiet" || status=1
fi

exit "$status"
