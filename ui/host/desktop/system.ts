/** The app's and the system's facts: `app.info` and `os.info` (loaded on demand). */
import type { HostCaller } from '../bridge';
import { SYSTEM_COMMANDS } from '../commands/system';
import type { AppFacility } from '../types';

export function systemFacts(host: HostCaller): Pick<AppFacility, 'info' | 'osInfo'> {
  const call = host.commands(SYSTEM_COMMANDS);
  return {
    info: () => call('app.info'),
    async osInfo() {
      const info = await call('os.info');
      return { ...info, locale: info.locale ?? null };
    },
  };
}
