# Sourced: gives wine a home of its own beside its prefix ($WINEPREFIX-casa), so that nothing it
# writes there (desktop entries, icons, the prefix's links to the home's folders) reaches the
# real home, and nothing another program writes into the real home is taken for wine's.
casaPerWine() {
    local casa="$WINEPREFIX-casa"
    mkdir -p "$casa"
    export HOME="$casa" XDG_CONFIG_HOME="$casa/.config" XDG_DATA_HOME="$casa/.local/share" \
        XDG_CACHE_HOME="$casa/.cache"
}
