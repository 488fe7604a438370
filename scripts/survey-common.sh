# Shared by the scripts that go through the host's SUPPORTED pairs
# (survey.sh, runtime-compare.sh); sourced, with $self the script's path.

# The comment at the top of $self as help: on stdout for --help, else on
# stderr with exit 2.
usage() {
    if [ "${1:-}" = help ]; then
        sed -n '2,/^set -euo/p' "$self" | sed '$d; s/^# \{0,1\}//'
        exit 0
    fi
    sed -n '2,/^set -euo/p' "$self" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
}

# The source of a pair's locale name: the name without its codeset, keeping
# an @modifier (sr_RS@latin, and xx_YY@mod of xx_YY.UTF-8@mod).
source_of() {
    case $1 in
        *.*@*) echo "${1%%.*}@${1##*@}" ;;
        *) echo "${1%%.*}" ;;
    esac
}
