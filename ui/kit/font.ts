// The variable Inter font (weights 100-900) for Latin, Latin extended, Cyrillic, Cyrillic extended,
// Greek, Greek extended and Vietnamese; the build embeds its files with the other assets.
import '@fontsource-variable/inter';
