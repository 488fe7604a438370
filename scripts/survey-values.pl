#!/usr/bin/env perl
# Compares the category keywords one locale prints through our query mode
# (`locale -k LC_NUMERIC LC_MONETARY LC_TIME LC_MESSAGES`) with what the
# host's locale prints for the same locale built by the host's localedef.
# The notations differ (ours escapes bytes and quotes each list element, the
# host writes raw bytes and one quoted string per list), so both sides are
# decoded to bytes first, and eras to their fields.
#
# Usage: survey-values.pl [--wide] NAME OURS HOST SOURCE CHARMAP
# (SOURCE: the locale source file, whose copy directives are followed to
# find the statement of a keyword; CHARMAP: the character map, possibly
# gzip-compressed)
# Prints "COMPARED NAME", then one line per keyword that differs:
#   DIFF NAME KEYWORD ours=... host=...
#   EXPLAINED NAME KEYWORD ours=... host=... [reason]
# where EXPLAINED marks a difference that is a documented behaviour of our
# compiler rather than a fault.
use strict;
use warnings;

# With --wide, OURS is the output of `locale -h -k ...` of a UTF-8 locale: the
# wide strings as the map's <Uxxxx> names, compared as UTF-8 with the host's
# bytes, and the keywords are reported as KEYWORD(wide).
my $wide = @ARGV && $ARGV[0] eq '--wide' ? shift @ARGV : '';
my ($name, $ours_file, $host_file, $source, $charmap) = @ARGV;
die "usage: $0 NAME OURS HOST SOURCE CHARMAP\n" unless defined $charmap;
(my $locales = $source) =~ s{/[^/]*$}{};

my @keywords = qw(
    decimal_point thousands_sep grouping
    int_curr_symbol currency_symbol mon_decimal_point mon_thousands_sep mon_grouping
    positive_sign negative_sign int_frac_digits frac_digits p_cs_precedes
    p_sep_by_space n_cs_precedes n_sep_by_space p_sign_posn n_sign_posn
    int_p_cs_precedes int_p_sep_by_space int_n_cs_precedes int_n_sep_by_space
    int_p_sign_posn int_n_sign_posn
    abday day abmon mon am_pm d_t_fmt d_fmt t_fmt t_fmt_ampm era era_d_t_fmt
    era_d_fmt era_t_fmt alt_digits
    yesexpr noexpr);
my %list = map { $_ => 1 } qw(abday day abmon mon am_pm era alt_digits);

sub read_values {
    my ($file) = @_;
    my %v;
    open(my $fh, '<:raw', $file) or die "$file: $!\n";
    while (my $line = <$fh>) {
        chomp $line;
        next unless $line =~ /^([A-Za-z_][A-Za-z0-9_-]*)=(.*)$/s;
        $v{$1} = $2 unless exists $v{$1};
    }
    return \%v;
}

# Our notation: a number list as is, or quoted elements separated by ';'
# with \; \" \\ and \xNN escapes. Returns the list of decoded elements.
sub decode_ours {
    my ($text) = @_;
    return [$text] unless $text =~ /^"/;
    my @elems;
    my $pos = 0;
    while ($pos < length $text) {
        return [$text] unless substr($text, $pos, 1) eq '"';
        $pos++;
        my $s = '';
        while ($pos < length $text && substr($text, $pos, 1) ne '"') {
            my $c = substr($text, $pos, 1);
            if ($c eq '\\' && substr($text, $pos + 1, 1) eq 'x') {
                $s .= chr(hex(substr($text, $pos + 2, 2)));
                $pos += 4;
            } elsif ($c eq '\\') {
                $s .= substr($text, $pos + 1, 1);
                $pos += 2;
            } else {
                $s .= $c;
                $pos++;
            }
        }
        $pos++;    # closing quote
        $s =~ s/<U([0-9A-Fa-f]+)>/utf8_bytes(hex($1))/ge if $wide;
        push @elems, $s;
        $pos++ if substr($text, $pos, 1) eq ';';
    }
    return \@elems;
}

sub utf8_bytes {
    my ($cp) = @_;
    my $c = chr($cp);
    utf8::encode($c);
    return $c;
}

# The host's notation: raw bytes; a name list is one quoted string joined by
# ';', eras and alternative digits are quoted one by one and joined by ';'.
sub decode_host {
    my ($kw, $text) = @_;
    $text = $1 if $text =~ /^"(.*)"$/s;
    return [$text] unless $list{$kw};
    return [] if $text eq '';
    return [split /";"/, $text, -1] if $kw eq 'era' || $kw eq 'alt_digits';
    return [split /;/, $text, -1];
}

# One era as its fields, numbers and dates without their zero fill.
sub era_fields {
    my ($e) = @_;
    my @f = split /:/, $e, 6;
    for my $i (1 .. 3) {
        next unless defined $f[$i];
        if ($f[$i] =~ m{^(-?\d+)/(\d+)/(\d+)$}) {
            $f[$i] = sprintf('%d/%d/%d', $1, $2, $3);
        } elsif ($f[$i] =~ /^[+-]?\d+$/) {
            $f[$i] = $f[$i] + 0;
        }
    }
    return join(':', map { defined $_ ? $_ : '' } @f);
}

sub canon {
    my ($kw, $elems) = @_;
    my @e = @$elems;
    @e = () if $list{$kw} && @e == 1 && $e[0] eq '';
    @e = map { era_fields($_) } @e if $kw eq 'era';
    return join(';', @e);
}

sub show {
    my ($s) = @_;
    $s = substr($s, 0, 200) . '...(' . length($s) . ' bytes)' if length $s > 240;
    my $copy = $s;
    # Valid UTF-8 is shown as is, other bytes above 0x7E and controls escaped.
    return $s if utf8::decode($copy) && $s !~ /[\x00-\x1f\x7f]/;
    $s =~ s/([^\x20-\x7e])/sprintf('\\x%02x', ord($1))/ge;
    return $s;
}

# Differences that are behaviours of our compiler, not faults: a reason, or
# undef. Each reason is documented where the behaviour is built.
sub explain {
    my ($kw, $ours, $host) = @_;
    my $stmt = statement($kw);
    # The compiler supplies no defaults: what the source does not give is
    # stored empty, or as "not given" (-1) for the monetary numbers; the
    # host fills in its own (the int_ numbers from the local ones, yesexpr
    # from the C locale, ...).
    my $unset = $ours eq '' || ($ours eq '-1' && $kw !~ /grouping/);
    return 'not in the source: stored as not given' if $unset && !defined $stmt;
    # A grouping value 0 is stored as the byte 0, which ends the grouping
    # string: no grouping at all, what the host's -1 means.
    return 'grouping 0: stored as 0, no grouping like the host\'s -1'
        if $kw =~ /grouping/ && $ours eq '' && $host =~ /^-1(;-1)*$/;
    # Sign position 0 (parentheses) replaces the narrow sign by "()", with
    # warning 711.
    return 'sign position 0: the sign is stored as "()"'
        if $kw =~ /^(positive|negative)_sign$/ && $ours eq '()';
    # Bytes written as they are in a string are taken in the map's encoding;
    # the host reads them as UTF-8 text and converts them to the map's.
    return 'literal bytes are in the map\'s encoding, not UTF-8'
        if defined $stmt && $stmt =~ /"[^"]*[\x80-\xff]/ && $charmap !~ m{(^|/)UTF-8(\.gz)?$};
    # A string naming a character the map lacks is stored empty; the host
    # puts a transliteration in its place.
    if (defined $stmt && grep { !in_charmap($_) } ($stmt =~ /<(U[0-9A-Fa-f]+)>/g)) {
        my @o = $ours eq '' ? ('') : split /;/, $ours, -1;
        my @h = $host eq '' ? ('') : split /;/, $host, -1;
        if (@o == @h || ($list{$kw} && @o <= @h)) {
            my $only_empty = 1;
            for my $i (0 .. $#h) {
                my $oi = $i <= $#o ? $o[$i] : '';
                $only_empty = 0 if $oi ne $h[$i] && $oi ne '';
            }
            return 'a character the map lacks: the string is stored empty' if $only_empty;
        }
    }
    return undef;
}

# The statement of a keyword in its category section of the source,
# following copy directives, with its continuation lines; undef when the
# source does not give it.
my %category_of;
$category_of{$_} = 'LC_NUMERIC' for @keywords[0 .. 2];
$category_of{$_} = 'LC_MONETARY' for @keywords[3 .. 23];
$category_of{$_} = 'LC_TIME' for @keywords[24 .. 37];
$category_of{$_} = 'LC_MESSAGES' for @keywords[38 .. 39];

sub statement {
    my ($kw) = @_;
    return section_statement($source, $category_of{$kw}, $kw, 0);
}

sub section_statement {
    my ($file, $cat, $kw, $depth) = @_;
    return '' if $depth > 8;
    open(my $fh, '<:raw', $file) or return '';    # unknown: taken as given
    my ($comment, $escape, $in) = ('#', '\\', 0);
    while (my $line = <$fh>) {
        if (!$in) {
            $comment = $1 if $line =~ /^\s*comment_char\s+(\S)/;
            $escape = $1 if $line =~ /^\s*escape_char\s+(\S)/;
            $in = 1 if $line =~ /^\s*\Q$cat\E\s*$/;
            next;
        }
        next if $line =~ /^\s*\Q$comment\E/;
        last if $line =~ /^\s*END\s+\Q$cat\E\b/;
        if ($line =~ /^\s*\Q$kw\E(\s|$)/) {
            my $text = $line;
            while ($line =~ /\Q$escape\E\s*$/ && defined($line = <$fh>)) { $text .= $line; }
            return $text;
        }
        if ($line =~ /^\s*copy\s+"([^"]+)"/) {
            my $t = section_statement("$locales/$1", $cat, $kw, $depth + 1);
            return $t if defined $t;
        }
    }
    return undef;
}

# The <Uxxxx> characters of the character map, by code point: single names
# and ranges.
my (%map_chars, @map_ranges, $map_read);

sub in_charmap {
    my ($name) = @_;
    read_charmap() unless $map_read;
    my $v = hex(substr($name, 1));
    return 1 if $map_chars{$v};
    for my $r (@map_ranges) { return 1 if $v >= $r->[0] && $v <= $r->[1]; }
    return 0;
}

sub read_charmap {
    $map_read = 1;
    my $fh;
    if ($charmap =~ /\.gz$/) {
        open($fh, '-|', 'gzip', '-dc', $charmap) or return;
    } else {
        open($fh, '<:raw', $charmap) or return;
    }
    while (my $line = <$fh>) {
        if ($line =~ /^<U([0-9A-Fa-f]+)>\s*\.\.+\s*<U([0-9A-Fa-f]+)>/) {
            push @map_ranges, [hex($1), hex($2)];
        } elsif ($line =~ /^<U([0-9A-Fa-f]+)>\s/) {
            $map_chars{hex($1)} = 1;
        }
    }
}

my $ours = read_values($ours_file);
my $host = read_values($host_file);
print "COMPARED $name\n" unless $wide;
# The numbers have no wide form.
my %number = map { $_ => 1 } (@keywords[2, 7], @keywords[10 .. 23]);
for my $kw (@keywords) {
    next if $wide && $number{$kw};
    my $o = exists $ours->{$kw} ? canon($kw, decode_ours($ours->{$kw})) : '(missing)';
    my $h = exists $host->{$kw} ? canon($kw, decode_host($kw, $host->{$kw})) : '(missing)';
    next if $o eq $h;
    my $why = explain($kw, $o, $h);
    my $line = sprintf('%s %s%s ours="%s" host="%s"', $name, $kw, $wide ? '(wide)' : '', show($o),
                       show($h));
    if (defined $why) {
        print "EXPLAINED $line [$why]\n";
    } else {
        print "DIFF $line\n";
    }
}
