/**
 * The agent a new chat goes to when the page shows none: the first agent of the catalog's
 * "My agents" list that is ready to answer (running, or cooled: a cooled agent wakes with the
 * first message). The list is read as the catalog reads its first page, so a catalog already on
 * screen answers from the cache.
 */
import { CATALOG_PAGE_SIZE } from '../../catalog/screen/page-size';
import { userAgentsQuery, type PlatformQueryDeps } from '../../platform/queries';
import { AgentStatus } from '../../platform/records/enums';

/** The first page of "My agents", with the catalog's own parameters (and so its cache entry). */
const MY_AGENTS_FIRST_PAGE = { limit: CATALOG_PAGE_SIZE, offset: 0, search: '' };

const READY: ReadonlySet<string> = new Set([AgentStatus.Running, AgentStatus.Cooled]);

/** The id of the first ready agent among the loaded pages of "My agents"; none when there is none. */
export async function firstRunningAgentId(deps: PlatformQueryDeps): Promise<string | undefined> {
  const list = await deps.queryClient.fetchInfiniteQuery(
    userAgentsQuery(deps, MY_AGENTS_FIRST_PAGE),
  );
  return list.pages
    .flatMap((page) => page.data)
    .find((agent) => agent.id !== '' && READY.has(agent.status ?? ''))?.id;
}
