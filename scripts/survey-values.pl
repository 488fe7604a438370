#!/usr/bin/env perl
# Compares the category keywords one locale prints through our query mode
# (`locale -k LC_NUMERIC LC_MONETARY LC_TIME LC_MESSAGES`) with what the
# host's locale prints for the same locale built by the host's localedef.
# The notations differ (ours escapes bytes and quotes each list element, the
# host writes raw bytes and one quoted string per list), so both sides are
# decoded to bytes first, and eras to their fields.
#
# Usage: survey-values.pl [--wide] [--all] NAME OURS HOST SOURCE
# (SOURCE: the locale source file, whose copy directives are followed to
# find the statement of a keyword)
# Prints "COMPARED NAME", then one line per keyword that differs:
#   DIFF NAME KEYWORD ours=... host=...
#   EXPLAINED NAME KEYWORD ours=... host=... [reason]
# where EXPLAINED marks a difference that is a documented behaviour of our
# compiler (docs/values.md) rather than a fault.
use strict;
use warnings;

# With --wide, OURS is the output of `locale -h -k ...` of a UTF-8 locale: the
# wide strings as the map's <Uxxxx> names, compared as UTF-8 with the host's
# bytes, and the keywords are reported as KEYWORD(wide).
my $wide = @ARGV && $ARGV[0] eq '--wide' ? shift @ARGV : '';
# The keywords compared, by category; with --all, every text category and
# the keywords of LC_TIME and LC_MESSAGES beyond the standard ones too.
my $all = @ARGV && $ARGV[0] eq '--all' ? shift @ARGV : '';
my ($name, $ours_file, $host_file, $source) = @ARGV;
die "usage: $0 [--wide] [--all] NAME OURS HOST SOURCE\n" unless defined $source;
(my $locales = $source) =~ s{/[^/]*$}{};

my @table = (
    [LC_NUMERIC => [qw(decimal_point thousands_sep grouping)], []],
    [LC_MONETARY => [qw(int_curr_symbol currency_symbol mon_decimal_point mon_thousands_sep
        mon_grouping positive_sign negative_sign int_frac_digits frac_digits p_cs_precedes
        p_sep_by_space n_cs_precedes n_sep_by_space p_sign_posn n_sign_posn
        int_p_cs_precedes int_p_sep_by_space int_n_cs_precedes int_n_sep_by_space
        int_p_sign_posn int_n_sign_posn)], []],
    [LC_TIME => [qw(abday day abmon mon am_pm d_t_fmt d_fmt t_fmt t_fmt_ampm era era_d_t_fmt
        era_d_fmt era_t_fmt alt_digits)],
        [qw(alt_mon ab_alt_mon date_fmt week-ndays week-1stday week-1stweek first_weekday
        first_workday cal_direction timezone)]],
    [LC_MESSAGES => [qw(yesexpr noexpr)], [qw(yesstr nostr)]],
    [LC_PAPER => [], [qw(height width)]],
    [LC_NAME => [], [qw(name_fmt name_gen name_mr name_mrs name_miss name_ms)]],
    [LC_ADDRESS => [], [qw(postal_fmt country_name country_post country_ab2 country_ab3
        country_num country_car country_isbn lang_name lang_ab lang_term lang_lib)]],
    [LC_TELEPHONE => [], [qw(tel_int_fmt tel_dom_fmt int_select int_prefix)]],
    [LC_MEASUREMENT => [], [qw(measurement)]],
    [LC_IDENTIFICATION => [], [qw(title source address contact email tel fax language
        territory audience application abbreviation revision date category)]],
);
my (@keywords, %category_of);
for my $row (@table) {
    my ($cat, $std, $more) = @$row;
    for my $kw (@$std, $all ? @$more : ()) {
        push @keywords, $kw;
        $category_of{$kw} = $cat;
    }
}
my %list = map { $_ => 1 } qw(abday day abmon mon am_pm era alt_digits alt_mon ab_alt_mon);
# The numbers have no wide form.
my %number = map { $_ => 1 } qw(grouping mon_grouping int_frac_digits frac_digits
    p_cs_precedes p_sep_by_space n_cs_precedes n_sep_by_space p_sign_posn n_sign_posn
    int_p_cs_precedes int_p_sep_by_space int_n_cs_precedes int_n_sep_by_space
    int_p_sign_posn int_n_sign_posn week-ndays week-1stday week-1stweek first_weekday
    first_workday cal_direction height width country_num measurement);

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

# With $fields, eras as their fields without zero fill.
sub canon {
    my ($kw, $elems, $fields) = @_;
    my @e = @$elems;
    @e = () if $list{$kw} && @e == 1 && $e[0] eq '';
    @e = map { era_fields($_) } @e if $kw eq 'era' && $fields;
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
# undef. Only what docs/values.md lists as this compiler's own semantics is
# explained; everything else is a difference.
sub explain {
    my ($kw, $ours, $host) = @_;
    (my $base = $kw) =~ s/\(wide\)$//;
    my $stmt = statement($base);
    # The compiler supplies no defaults: the int_ numbers that the source
    # does not give stay "not given" (-1); the host copies the local ones.
    return 'int_* not in the source: left unset (the host copies the local value)'
        if $base =~ /^int_[pn]_/ && $ours eq '-1' && !defined $stmt;
    # Nor a 12-hour format: the host puts in its own.
    return 't_fmt_ampm not in the source: left empty (the host has a default)'
        if $base eq 't_fmt_ampm' && $ours eq '' && !defined $stmt;
    # A grouping value 0 is stored as the byte 0, which ends the grouping
    # string: no grouping at all, what the host's -1 means.
    return 'grouping 0: stored as 0, no grouping like the host\'s -1'
        if $base =~ /grouping/ && $ours eq '' && $host =~ /^-1(;-1)*$/
        && defined $stmt && $stmt =~ /grouping\s+0\b/;
    # Sign position 0 (parentheses) replaces the narrow sign by "()", with
    # warning 711.
    return 'sign position 0: the sign is stored as "()"'
        if $base =~ /^(positive|negative)_sign$/ && $ours eq '()';
    # The host prints its first category entry, then the code set name and
    # empty fields; ours are the source's category statements.
    return 'category: the source\'s statements (the host: its first entry and the code set)'
        if $base eq 'category' && $host =~ /^[^;]*;[^;]*;+$/;
    # An empty text reads as one not given: lang_lib "" shows lang_term.
    return 'lang_lib given empty: shows lang_term, as one not given'
        if $base eq 'lang_lib' && $host eq '' && defined $stmt && $stmt =~ /lang_lib\s+""/;
    # Country codes left out stay empty; the host puts in blanks.
    return 'country_ab2/ab3 not in the source: left empty (the host puts blanks)'
        if $base =~ /^country_ab[23]$/ && $ours eq '' && $host =~ /^ +$/ && !defined $stmt;
    return undef;
}

# The statement of a keyword in its category section of the source,
# following copy directives, with its continuation lines; undef when the
# source does not give it.
# (%category_of: the category of each keyword, above.)
sub statement {
    my ($kw) = @_;
    # The host names the parts of `week` week-ndays, week-1stday, week-1stweek.
    (my $stmt = $kw) =~ s/^week-.*/week/;
    return section_statement($source, $category_of{$kw}, $stmt, 0);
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

my $ours = read_values($ours_file);
my $host = read_values($host_file);
print "COMPARED $name\n" unless $wide;
for my $kw (@keywords) {
    next if $wide && $number{$kw};
    my $o = exists $ours->{$kw} ? canon($kw, decode_ours($ours->{$kw})) : '(missing)';
    my $h = exists $host->{$kw} ? canon($kw, decode_host($kw, $host->{$kw})) : '(missing)';
    next if $o eq $h;
    my $why = explain($kw, $o, $h);
    # Era numbers are stored as numbers: the host keeps the source's zero
    # fill ("+1:0001/01/01"), ours prints them without.
    if (!defined $why && $kw eq 'era' && exists $ours->{$kw} && exists $host->{$kw}
        && canon($kw, decode_ours($ours->{$kw}), 1) eq canon($kw, decode_host($kw, $host->{$kw}), 1)) {
        $why = 'era: numbers without their zero fill';
    }
    my $line = sprintf('%s %s%s ours="%s" host="%s"', $name, $kw, $wide ? '(wide)' : '', show($o),
                       show($h));
    if (defined $why) {
        print "EXPLAINED $line [$why]\n";
    } else {
        print "DIFF $line\n";
    }
}
