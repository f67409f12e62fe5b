# Sourced by the project's scripts (bash), so that each checks its tools
# before it starts rather than failing partway with "command not found".
#
# require_tools TOOL:PACKAGE...: stops the script, naming the tools missing
# and the Debian packages to install, unless every TOOL is there: a command,
# or a file named by its absolute path.
require_tools() {
    local tool name missing=() packages=()
    for tool in "$@"; do
        name=${tool%%:*}
        if [[ $name == /* ]]; then [ -e "$name" ]; else command -v "$name" >/dev/null; fi && continue
        missing+=("$name")
        [[ " ${packages[*]} " == *" ${tool#*:} "* ]] || packages+=("${tool#*:}")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "${0##*/}: not installed: ${missing[*]}; install them with: apt-get install ${packages[*]}" >&2
    exit 1
}
