# Sourced by the install and package tests: the installed desktop entries, software-centre entry
# and manual page as their own checkers and a software centre's catalog builder see them.

# check_metadata TREE PREFIX: the files installed under TREE for the prefix PREFIX (TREE/PREFIX
# holds share/); fails on any complaint of desktop-file-validate, of appstreamcli validate
# --pedantic apart from its note that the id's domain is not a known one (the project has none:
# its id is built on the reserved .example name) and, from AppStream 1.0 on, that developer_name
# has a successor (which the AppStream of Debian 12 does not know yet) and that there is no
# homepage (the project has no web site to point at), and of mandoc -Tlint apart from style
# notes;
# the catalog appstreamcli compose makes from the tree has the component, its launcher and its
# icon.
check_metadata() {
    local tree=$1 prefix=$2 id=example.c_seed_64ae3d31.selvane
    local share=$tree${prefix%/}/share entry out=$TMP/metadata
    mkdir -p "$out"
    for entry in "$share"/applications/*.desktop; do
        desktop-file-validate "$entry" >"$out/desktop.log" 2>&1 ||
            fail "desktop-file-validate $entry: $(cat "$out/desktop.log")"
        [[ ! -s "$out/desktop.log" ]] || fail "desktop-file-validate $entry: $(cat "$out/desktop.log")"
    done

    local metainfo=$share/metainfo/$id.metainfo.xml
    # AppStream 1.0 fails the validation on the missing homepage alone: a failure counts only
    # with that warning, and any tag but the expected ones fails.
    local validated=0
    appstreamcli validate --pedantic --no-net --no-color "$metainfo" >"$out/validate.log" 2>&1 || validated=$?
    ((validated == 0)) || grep -qx "W: $id:~: url-homepage-missing" "$out/validate.log" ||
        fail "appstreamcli validate: $(cat "$out/validate.log")"
    grep -E '^[EWIP]:' "$out/validate.log" |
        grep -vE "^I: $id:[0-9]+: (cid-maybe-not-rdns $id|developer-name-tag-deprecated)\$" |
        grep -vE "^(W: $id:~: url-homepage-missing|I: $id:~: developer-info-missing)\$" &&
        fail "appstreamcli validate --pedantic: $(cat "$out/validate.log")"

    rm -rf "$out/catalog"
    appstreamcli compose --no-net --no-color --prefix="$prefix" --origin=selvane \
        --result-root="$out/catalog" "$tree" >"$out/compose.log" 2>&1 ||
        fail "appstreamcli compose: $(cat "$out/compose.log")"
    local catalog
    catalog=$(gzip -dc "$out/catalog${prefix%/}"/share/swcatalog/xml/selvane.xml.gz 2>/dev/null) ||
        fail "appstreamcli compose made no catalog: $(cat "$out/compose.log")"
    [[ $catalog == *"<id>$id</id>"* && $catalog == *'<launchable type="desktop-id">selvane.desktop</launchable>'* ]] ||
        fail "the catalog lacks the component or its launcher: $catalog"
    [[ $catalog =~ \<icon\ type=\"cached\"\ width=\"64\"\ height=\"64\"\>([^<]+)\</icon\> ]] ||
        fail "the catalog's component has no 64-pixel icon: $catalog"
    [[ -s $out/catalog${prefix%/}/share/swcatalog/icons/selvane/64x64/${BASH_REMATCH[1]} ]] ||
        fail "the catalog's icon ${BASH_REMATCH[1]} was not made"

    mandoc -Tlint "$share/man/man6/selvane.6.gz" >"$out/mandoc.log" 2>&1 || true
    grep -v ': STYLE: ' "$out/mandoc.log" && fail "mandoc -Tlint: $(cat "$out/mandoc.log")"
    true
}
