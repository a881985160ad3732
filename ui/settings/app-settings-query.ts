/**
 * The app settings as a cached query ("APP_SETTINGS"), and the mutation that changes them. Screens
 * read tactile feedback and spell checking from here and see both on while nothing is loaded yet.
 */
import { queryOptions, useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { queryKeys } from '../platform/queries/keys';
import {
  DEFAULT_APP_SETTINGS,
  loadAppSettings,
  saveSpellCheck,
  saveTactileFeedback,
  type AppSettings,
} from './settings-store';
import { useSettingsStorage, type SettingsStorage } from './storage';

export const APP_SETTINGS_QUERY_KEY = queryKeys.appSettings();

export const appSettingsQueryOptions = (storage: SettingsStorage) =>
  queryOptions({
    queryKey: APP_SETTINGS_QUERY_KEY,
    queryFn: () => loadAppSettings(storage),
    staleTime: 30_000,
  });

/** The current app settings, with the defaults while the query has no data. */
export function useAppSettings(enabled = true): AppSettings {
  const { data } = useQuery({ ...appSettingsQueryOptions(useSettingsStorage()), enabled });
  return data ?? DEFAULT_APP_SETTINGS;
}

/** Writes whichever settings it is given (tactile feedback first), then reloads "APP_SETTINGS". */
export async function writeAppSettings(
  storage: SettingsStorage,
  change: Partial<AppSettings>,
): Promise<void> {
  if (change.tactileFeedback !== undefined)
    await saveTactileFeedback(storage, change.tactileFeedback);
  if (change.spellCheck !== undefined) await saveSpellCheck(storage, change.spellCheck);
}

export function useUpdateAppSettings() {
  const queryClient = useQueryClient();
  const storage = useSettingsStorage();
  return useMutation({
    mutationFn: (change: Partial<AppSettings>) => writeAppSettings(storage, change),
    // Returning the promise keeps the mutation pending until the new values are read back.
    onSuccess: () => queryClient.invalidateQueries({ queryKey: APP_SETTINGS_QUERY_KEY }),
  });
}
