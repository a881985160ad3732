/**
 * The first module of the start-up script to run: its mark on the performance timeline tells the
 * script's fetch and compilation (page parsed → this mark) from the evaluation of its modules
 * (this mark → "zentrova:script-evaluated"). Start-up measurements read it.
 */
performance.mark('zentrova:script-started');
